/*
 * Shows a form's menu as an editable tree and writes it back through SaveMenuDesign. The tree
 * comes from MenuDesignTree alone, or from those stored nodes merged into the form's own menu-bar
 * actions; the merged actions become read-only items marked with DesignedRole. Edits touch only
 * unmarked items, and removed items' positive ids collect in m_removed until save. On save,
 * nodesOf turns the written part of the tree into nodes and storeIds copies ids back by position,
 * so both must walk the same writtenChildren order.
 */
#include "ui/stdforms/tfmenudesigner.h"

#include "core/datamodule/sqlroutines.h"
#include "core/services/translate.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The MENUID text doubles as the stored id; an empty or zero text reads as 0, an item not stored
// yet.
enum Column { CaptionColumn, NameColumn, IdColumn, CommandColumn };
// Marks the form's own (designed) items, which live in its code and are not written to TDMENU.
constexpr int DesignedRole = Qt::UserRole + 1;

// Made without Qt::ItemIsEditable, so the form's own captions cannot be edited in place; id and
// command stay empty unless a stored node of the same caption fills them.
QTreeWidgetItem *makeDesignedItem(const QString &caption, const QString &name)
{
    auto *item = new QTreeWidgetItem({caption, name, QString(), QString()});
    item->setData(CaptionColumn, DesignedRole, true);
    return item;
}

// Items the form builds from TDMENU carry their MENUID as "tag"; the form's own have none.
bool isGenerated(const QAction *a)
{
    return a->property("tag").toInt() > 0 && a->objectName().isEmpty();
}

// An empty result makes the constructor skip a top-level action.
QString nameOf(const QAction *a)
{
    if (!a->objectName().isEmpty())
        return a->objectName();
    return a->menu() ? a->menu()->objectName() : QString();
}

// The node's kind rides in Qt::UserRole of the caption column so nodesOf can give it back; an id
// of 0 or less shows as an empty MENUID cell.
QTreeWidgetItem *makeItem(const MenuDesignNode &n)
{
    auto *item =
        new QTreeWidgetItem({n.caption, n.componentName, n.id > 0 ? QString::number(n.id) : QString(), n.command});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(CaptionColumn, Qt::UserRole, n.kind);
    for (const MenuDesignNode &child : n.children)
        item->addChild(makeItem(child));
    return item;
}

// For example, an item with id 12 holding children with ids 0 and 15 adds 12 and 15; unsaved items
// add nothing.
void collectIds(QTreeWidgetItem *item, QList<int> &ids)
{
    const int id = item->text(IdColumn).toInt();
    if (id > 0)
        ids << id;
    for (int i = 0; i < item->childCount(); ++i)
        collectIds(item->child(i), ids);
}
}   // namespace

TFMenuDesigner::TFMenuDesigner(const QString &formName, const QList<QPair<QString, QString>> &designedMenus,
                               QWidget *parent)
    : QDialog(parent), m_formName(formName)
{
    build();
    load(designedMenus);
}

TFMenuDesigner::TFMenuDesigner(const QString &formName, QMenuBar *formMenu, QWidget *parent)
    : QDialog(parent), m_formName(formName)
{
    build();
    // Example: stored A (id 5) and B (id 7), and a menu A holding two own items, give A with id 5,
    // then its two own items, then A's stored children; B, unmatched, is added after all menu-bar
    // items.
    QVector<MenuDesignNode> stored = MenuDesignTree(m_formName);
    QVector<bool> placed(stored.size(), false);
    if (formMenu) {
        for (QAction *a : formMenu->actions()) {
            if (a->isSeparator() || isGenerated(a) || nameOf(a).isEmpty())
                continue;
            const QString caption = a->text();
            QList<QAction *> children;
            if (a->menu())
                for (QAction *c : a->menu()->actions())
                    if (!c->isSeparator() && !isGenerated(c))
                        children << c;
            // The loop keeps the last unplaced node with this caption, and placed keeps one stored
            // node from going into two menus with the same caption.
            int at = -1;
            for (int i = 0; i < stored.size(); ++i)
                if (!placed.at(i) && stored.at(i).caption == caption)
                    at = i;
            // A designed menu shows only when it holds items (its own or stored ones).
            if (children.isEmpty() && at < 0)
                continue;
            // The copied id is what lets writtenChildren write this read-only menu back under its
            // caption.
            QTreeWidgetItem *item = makeDesignedItem(caption, nameOf(a));
            if (at >= 0) {
                placed[at] = true;
                item->setText(IdColumn, QString::number(stored.at(at).id));
                item->setText(CommandColumn, stored.at(at).command);
                item->setData(CaptionColumn, Qt::UserRole, stored.at(at).kind);
            }
            for (QAction *c : children)
                item->addChild(makeDesignedItem(c->text(), nameOf(c)));
            if (at >= 0)
                for (const MenuDesignNode &child : stored.at(at).children)
                    item->addChild(makeItem(child));
            Tree->addTopLevelItem(item);
        }
    }
    for (int i = 0; i < stored.size(); ++i)
        if (!placed.at(i))
            Tree->addTopLevelItem(makeItem(stored.at(i)));
    Tree->expandAll();
    Tree->resizeColumnToContents(CaptionColumn);
    Tree->resizeColumnToContents(NameColumn);
}

bool TFMenuDesigner::isDesignedItem(const QTreeWidgetItem *item)
{
    return item && item->data(CaptionColumn, DesignedRole).toBool();
}

void TFMenuDesigner::build()
{
    setObjectName(QStringLiteral("FMenuDesigner"));
    setWindowTitle(Translate(QStringLiteral("Menü Tasarım")));
    auto *layout = new QVBoxLayout(this);
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderLabels({Translate(QStringLiteral("Başlık")), Translate(QStringLiteral("Bileşen Adı")),
                           QStringLiteral("MENUID"), QStringLiteral("KOMUT")});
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
        // The dialog starts from the item's current command; cancelling leaves it unchanged.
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
    resize(640, 420);
}

void TFMenuDesigner::load(const QList<QPair<QString, QString>> &designedMenus)
{
    // When designedMenus repeats a caption, the later pair's component name wins.
    QVector<MenuDesignNode> nodes = MenuDesignTree(m_formName);
    // A stored item whose caption is a designed menu is that menu; designed menus without stored
    // children are left out.
    for (MenuDesignNode &n : nodes)
        for (const auto &designed : designedMenus)
            if (designed.first == n.caption)
                n.componentName = designed.second;
    for (const MenuDesignNode &n : nodes)
        Tree->addTopLevelItem(makeItem(n));
    Tree->expandAll();
}

QTreeWidgetItem *TFMenuDesigner::addItem(const QString &caption)
{
    MenuDesignNode n;
    n.caption = caption;
    QTreeWidgetItem *item = makeItem(n);
    QTreeWidgetItem *current = Tree->currentItem();
    // The new item becomes a sibling of the current one; with no current item, or a top-level one,
    // it goes to the top level.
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
    // The form's own items below a menu run code of their own and take no items below them.
    if (!current || (isDesignedItem(current) && current->parent()))
        return addItem(caption);
    // A top-level designed menu may take children here; they are editable, and having them is what
    // makes writtenChildren write that menu.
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
    if (isDesignedItem(current)) {
        ShowInfo(Translate(QStringLiteral("Formun kendi menüleri burada silinemez.")));
        return;
    }
    // Ids are gathered before the delete, which also removes the children; they go to
    // SaveMenuDesign only on save, so cancelling the dialog sends none of them.
    collectIds(current, m_removed);
    delete current;
    m_changed = true;
}

void TFMenuDesigner::editCommand(const QString &command)
{
    if (QTreeWidgetItem *current = Tree->currentItem(); current && !isDesignedItem(current)) {
        current->setText(CommandColumn, command);
        m_changed = true;
    }
}

QList<QTreeWidgetItem *> TFMenuDesigner::writtenChildren(QTreeWidgetItem *parent) const
{
    QList<QTreeWidgetItem *> out;
    // With a null parent the top-level items are walked; for example, a designed menu with no id
    // whose only children are its own items is left out.
    const int count = parent ? parent->childCount() : Tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = parent ? parent->child(i) : Tree->topLevelItem(i);
        if (isDesignedItem(item)) {
            // The form's own items are not stored; a menu of its own is, by its caption, once it has
            // stored items below it (the menu builder puts them under the menu of that caption).
            if (item->parent() || (item->text(IdColumn).toInt() <= 0 && writtenChildren(item).isEmpty()))
                continue;
        }
        out << item;
    }
    return out;
}

// Nodes are built in tree order, so a designed top-level menu goes out with its caption and stored
// id.
QVector<MenuDesignNode> TFMenuDesigner::nodesOf(QTreeWidgetItem *parent) const
{
    QVector<MenuDesignNode> out;
    for (QTreeWidgetItem *item : writtenChildren(parent)) {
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

// Items and nodes are paired by position; the bound on both sizes stops at the shorter list.
void TFMenuDesigner::storeIds(QTreeWidgetItem *parent, const QVector<MenuDesignNode> &nodes)
{
    const QList<QTreeWidgetItem *> items = writtenChildren(parent);
    for (int i = 0; i < items.size() && i < nodes.size(); ++i) {
        items.at(i)->setText(IdColumn, QString::number(nodes.at(i).id));
        storeIds(items.at(i), nodes.at(i).children);
    }
}

// Declining either question or a failed save leaves the tree, m_removed and the dialog as they
// are; the second question is asked only when stored items were removed.
bool TFMenuDesigner::save()
{
    if (!AskConfirm(QStringLiteral("Yaptığınız Değişiklikler Kaydedilecek ; Emin misiniz ?")))
        return false;
    if (!m_removed.isEmpty()
        && !ConfirmDeletion(QStringLiteral("Kaldırılan menüler kalıcı olarak silinecektir. Devam edilsin mi ?")))
        return false;
    QVector<MenuDesignNode> nodes = nodesOf(nullptr);
    QString error;
    if (!SaveMenuDesign(m_formName, nodes, m_removed, &error)) {
        if (!error.isEmpty())
            ShowError(error);
        return false;
    }
    // The MENUID cells take the ids nodes holds after SaveMenuDesign, and m_removed empties.
    storeIds(nullptr, nodes);
    m_removed.clear();
    m_changed = true;
    accept();
    return true;
}
