/*
 * A dialog with the help text and the user notes of a component whose name is given at
 * construction; both are read from and written to HelpFiles under that name. The texts are loaded
 * when the dialog is shown by the program, "Kaydet" writes both after a confirmation, "&Close"
 * writes the notes and closes, and Escape closes without writing. The notes' modified flag tracks
 * whether they have unsaved changes.
 */
#include "ui/stdforms/tfhelp.h"

#include "core/datamodule/sqlroutines.h"
#include "core/stdforms/helpfiles.h"
#include "core/services/translate.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFHelp::TFHelp(const QString &componentName, QWidget *parent) : QDialog(parent), m_name(componentName)
{
    setObjectName(QStringLiteral("FHelp"));
    setWindowTitle(Translate(QStringLiteral("Help")));
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    HelpText = new QPlainTextEdit(Pages);
    HelpText->setObjectName(QStringLiteral("mmoHelp"));
    HelpText->setReadOnly(true);
    // With ActionsContextMenu the right-click menu lists only the added actions, here the one that
    // makes the text writable.
    HelpText->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *writable = new QAction(Translate(QStringLiteral("Yazılabilir Yap")), HelpText);
    writable->setObjectName(QStringLiteral("YazilabilirYap"));
    connect(writable, &QAction::triggered, this, &TFHelp::makeWritable);
    HelpText->addAction(writable);
    Notes = new QPlainTextEdit(Pages);
    Notes->setObjectName(QStringLiteral("mmoNotes"));
    Pages->addTab(HelpText, Translate(QStringLiteral("Yardım")));
    Pages->addTab(Notes, Translate(QStringLiteral("Kullanıcı Notları")));
    layout->addWidget(Pages, 1);
    auto *buttons = new QHBoxLayout;
    BtnKaydet = new QPushButton(Translate(QStringLiteral("Kaydet")), this);
    BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
    BtnClose = new QPushButton(Translate(QStringLiteral("&Close")), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    buttons->addStretch();
    buttons->addWidget(BtnKaydet);
    buttons->addWidget(BtnClose);
    layout->addLayout(buttons);
    connect(BtnKaydet, &QPushButton::clicked, this, &TFHelp::saveBoth);
    connect(BtnClose, &QPushButton::clicked, this, &TFHelp::closeWithNotes);
    resize(520, 420);
}

void TFHelp::load()
{
    const HelpFiles files(m_name);
    HelpText->setPlainText(files.readHelp());
    Notes->setPlainText(files.readNotes());
    // Cleared after loading, so the loaded text does not count as a change.
    Notes->document()->setModified(false);
    Pages->setCurrentIndex(0);
}

void TFHelp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimized;
    // reloading then would throw away edits, so only a show by the program reloads.
    if (!event->spontaneous())
        load();
}

void TFHelp::makeWritable()
{
    HelpText->setReadOnly(false);
}

void TFHelp::saveBoth()
{
    // Declining writes nothing and leaves the modified flag as it was.
    if (!AskConfirm(QStringLiteral("Değişiklikler Kaydedilecektir; Emin misiniz ?")))
        return;
    const HelpFiles files(m_name);
    files.writeHelp(HelpText->toPlainText());
    files.writeNotes(Notes->toPlainText());
    Notes->document()->setModified(false);
}

bool TFHelp::closeWithNotes()
{
    // Unchanged notes skip the question but are still written before closing; declining returns
    // false and keeps the window open.
    if (Notes->document()->isModified()
        && !AskConfirm(QStringLiteral("Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?")))
        return false;
    HelpFiles(m_name).writeNotes(Notes->toPlainText());
    Notes->document()->setModified(false);
    close();
    return true;
}

void TFHelp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape bypasses closeWithNotes, so changed notes are not written.
        close();   // without saving
        return;
    }
    QDialog::keyPressEvent(event);
}
