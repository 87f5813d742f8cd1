#include "tfmenudesigner.h"

#include "datamodule/sqlroutines.h"
#include "translation/translate.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
enum Column { CaptionColumn, NameColumn, IdColumn, CommandColumn };

QTreeWidgetItem *makeItem(const MenuDesignNode &n)
{
    auto *item = new QTreeWidgetItem({n.caption, n.componentName, n.id > 0 ? QString::number(n.id) : QString(), n.command});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(CaptionColumn, Qt::UserRole, n.kind);
    for (const MenuDesignNode &child : n.children)
        item->addChild(makeItem(child));
    return item;
}

void collectIds(QTreeWidgetItem *item, QList<int> &ids)
{
    const int id = item->text(IdColumn).toInt();
    if (id > 0)
        ids << id;
    for (int i = 0; i < item->childCount(); ++i)
        collectIds(item->child(i), ids);
}
} // namespace

TFMenuDesigner::TFMenuDesigner(const QString &formName, const QVector<MenuDesignNode> &designedMenus, QWidget *parent)
    : QDialog(parent), m_formName(formName)
{
    setObjectName(QStringLiteral("FMenuDesigner"));
    setWindowTitle(Translate(QStringLiteral("Menü Tasarım")));
    auto *layout = new QVBoxLayout(this);
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderLabels({Translate(QStringLiteral("Başlık")), Translate(QStringLiteral("Bileşen Adı")), QStringLiteral("MENUID"),
                           QStringLiteral("KOMUT")});
    Tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto action = [this](const char *caption, std::function<void()> run) {
        auto *a = new QAction(Translate(QString::fromUtf8(caption)), Tree);
        connect(a, &QAction::triggered, this, run);
        Tree->addAction(a);
    };
    action("Yeni Menü Ekle", [this]() { addItem(Translate(QStringLiteral("Yeni Menü"))); });
    action("Yeni Alt Menü Ekle", [this]() { addSubItem(Translate(QStringLiteral("Yeni Menü"))); });
    action("Sil", [this]() { removeCurrent(); });
    action("Kaynak Kodunu Oluştur/Göster", [this]() {
        QTreeWidgetItem *item = Tree->currentItem();
        if (!item)
            return;
        bool ok = false;
        const QString text = QInputDialog::getMultiLineText(this, QStringLiteral("KOMUT"), item->text(0),
                                                            item->text(CommandColumn), &ok);
        if (ok)
            editCommand(text);
    });
    layout->addWidget(Tree, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnTamam = new QPushButton(Translate(QStringLiteral("Tamam")), this);
    BtnVazgec = new QPushButton(Translate(QStringLiteral("&Vazgeç")), this);
    buttons->addWidget(BtnTamam);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);
    connect(BtnTamam, &QPushButton::clicked, this, &TFMenuDesigner::save);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    load(designedMenus);
    resize(640, 420);
}

void TFMenuDesigner::load(const QVector<MenuDesignNode> &designedMenus)
{
    for (const MenuDesignNode &n : MenuDesignTree(m_formName, designedMenus))
        Tree->addTopLevelItem(makeItem(n));
    Tree->expandAll();
}

QTreeWidgetItem *TFMenuDesigner::addItem(const QString &caption)
{
    MenuDesignNode n;
    n.caption = caption;
    QTreeWidgetItem *item = makeItem(n);
    QTreeWidgetItem *current = Tree->currentItem();
    if (current && current->parent())
        current->parent()->addChild(item);
    else
        Tree->addTopLevelItem(item);
    Tree->setCurrentItem(item);
    m_changed = true;
    return item;
}

QTreeWidgetItem *TFMenuDesigner::addSubItem(const QString &caption)
{
    QTreeWidgetItem *current = Tree->currentItem();
    if (!current)
        return addItem(caption);
    MenuDesignNode n;
    n.caption = caption;
    QTreeWidgetItem *item = makeItem(n);
    current->addChild(item);
    current->setExpanded(true);
    Tree->setCurrentItem(item);
    m_changed = true;
    return item;
}

void TFMenuDesigner::removeCurrent()
{
    QTreeWidgetItem *current = Tree->currentItem();
    if (!current)
        return;
    collectIds(current, m_removed);
    delete current;
    m_changed = true;
}

void TFMenuDesigner::editCommand(const QString &command)
{
    if (QTreeWidgetItem *current = Tree->currentItem()) {
        current->setText(CommandColumn, command);
        m_changed = true;
    }
}

QVector<MenuDesignNode> TFMenuDesigner::nodesOf(QTreeWidgetItem *parent) const
{
    QVector<MenuDesignNode> out;
    const int count = parent ? parent->childCount() : Tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = parent ? parent->child(i) : Tree->topLevelItem(i);
        MenuDesignNode n;
        n.caption = item->text(CaptionColumn);
        n.componentName = item->text(NameColumn);
        n.id = item->text(IdColumn).toInt();
        n.command = item->text(CommandColumn);
        n.kind = item->data(CaptionColumn, Qt::UserRole).toString();
        n.children = nodesOf(item);
        out.append(n);
    }
    return out;
}

void TFMenuDesigner::storeIds(QTreeWidgetItem *parent, const QVector<MenuDesignNode> &nodes)
{
    const int count = parent ? parent->childCount() : Tree->topLevelItemCount();
    for (int i = 0; i < count && i < nodes.size(); ++i) {
        QTreeWidgetItem *item = parent ? parent->child(i) : Tree->topLevelItem(i);
        item->setText(IdColumn, QString::number(nodes.at(i).id));
        storeIds(item, nodes.at(i).children);
    }
}

bool TFMenuDesigner::save()
{
    if (!AskConfirm(QStringLiteral("Yaptığınız Değişiklikler Kaydedilecek ; Emin misiniz ?")))
        return false;
    if (!m_removed.isEmpty() && !AskConfirm(QStringLiteral("Kaldırılan menüler kalıcı olarak silinecektir. Devam edilsin mi ?")))
        return false;
    QVector<MenuDesignNode> nodes = nodesOf(nullptr);
    QString error;
    if (!SaveMenuDesign(m_formName, nodes, m_removed, &error)) {
        ShowError(error);
        return false;
    }
    storeIds(nullptr, nodes);
    m_removed.clear();
    m_changed = true;
    accept();
    return true;
}
