/*
 * Implements the station's user dialogs on Qt widgets, each modal over the active window.
 * Information and confirmation use the station's message form. The other boxes use runBox, which
 * translates and names the standard buttons and passes the message through BreakableText. Input,
 * password and check-list prompts write to their out-parameter only when accepted. Status texts go
 * to the main form's status bar once it is set, and wait cursors are counted so that one Arrow
 * call undoes all of them.
 */
#include "ui/dialogs/qtuserdialogs.h"
#include "ui/dialogs/tfconfirmmsgform.h"
#include "ui/dialogs/tflcsecim.h"

#include "core/datamodule/runvalues.h"
#include "core/services/translate.h"
#include "ui/security/tfsifregir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>

// Counts characters since the last whitespace and puts a zero-width space before the character
// that would pass longestRun. Low surrogates are not counted and never get a break before them, so
// a surrogate pair counts once and stays whole. For example, with longestRun 3, "abcdefg" becomes
// abc, break, def, break, g.
QString BreakableText(const QString &text, int longestRun)
{
    QString out;
    // Reserves room for about one break per longestRun characters; qMax keeps the division off
    // zero.
    out.reserve(text.size() + text.size() / qMax(1, longestRun));
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (!c.isLowSurrogate()) {
            if (run == longestRun) {
                out += QChar(0x200B);
                run = 0;
            }
            ++run;
        }
        out += c;
    }
    return out;
}

namespace {
// A message box whose buttons speak the station's language (Qt's own texts are English).
int runBox(QMessageBox::Icon icon, const QString &caption, const QString &message, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    QMessageBox box(icon, caption, BreakableText(message), buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Named as the station's own message form names its buttons.
    const struct {
        QMessageBox::StandardButton button;
        const char *text;
        const char *name;
    } texts[] = {{QMessageBox::Yes, "&Evet", "btnYes"},
                 {QMessageBox::No, "&Hayır", "btnNo"},
                 {QMessageBox::Cancel, "&İptal", "btnCancel"},
                 {QMessageBox::Ok, "&Tamam", "btnOk"}};
    // Only buttons present in the box are renamed, because button() returns null for the others.
    for (const auto &t : texts)
        if (QAbstractButton *b = box.button(t.button)) {
            b->setText(Translate(QString::fromUtf8(t.text)));
            b->setObjectName(QLatin1String(t.name));
        }
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Returns the standard button that closed the box.
    return box.exec();
}
}   // namespace

// The boxes' title: the program's name in the signed-in user's language.
static QString programTitle()
{
    return Translate(Run().applicationTitle);
}

QWidget *QtUserDialogs::parentWidget() const
{
    return QApplication::activeWindow();
}

void QtUserDialogs::showInfo(const QString &message)
{
    TFConfirmMsgForm form(message, false, parentWidget());
    form.exec();
}

bool QtUserDialogs::askConfirm(const QString &message)
{
    TFConfirmMsgForm form(message, true, parentWidget());
    return form.exec() == QDialog::Accepted;
}

void QtUserDialogs::showWarning(const QString &message)
{
    runBox(QMessageBox::Warning, programTitle(), message, QMessageBox::Ok, QMessageBox::Ok, parentWidget());
}

void QtUserDialogs::showError(const QString &message)
{
    runBox(QMessageBox::Critical, programTitle(), message, QMessageBox::Ok, QMessageBox::Ok, parentWidget());
}

bool QtUserDialogs::askYesNo(const QString &message)
{
    // Cancel or closing the box counts as no; Yes is the default.
    return runBox(QMessageBox::Question, programTitle(), message,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, parentWidget())
        == QMessageBox::Yes;
}

bool QtUserDialogs::askDelete(const QString &message)
{
    // No is the default, so a bare Enter does not confirm a delete.
    return runBox(QMessageBox::Question, programTitle(), message, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                  parentWidget())
        == QMessageBox::Yes;
}

bool QtUserDialogs::askWarningYesNo(const QString &caption, const QString &message)
{
    return runBox(QMessageBox::Warning, caption, message, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                  parentWidget())
        == QMessageBox::Yes;
}

void QtUserDialogs::showMessage(const QString &message)
{
    runBox(QMessageBox::Information, programTitle(), message, QMessageBox::Ok, QMessageBox::Ok, parentWidget());
}

void QtUserDialogs::showCaptioned(const QString &caption, const QString &message, bool error)
{
    runBox(error ? QMessageBox::Critical : QMessageBox::Warning, caption, message, QMessageBox::Ok, QMessageBox::Ok,
           parentWidget());
}

void QtUserDialogs::showCaptionedInfo(const QString &caption, const QString &message)
{
    runBox(QMessageBox::Information, caption, message, QMessageBox::Ok, QMessageBox::Ok, parentWidget());
}

bool QtUserDialogs::inputBox(const QString &caption, const QString &prompt, QString &value)
{
    QInputDialog box(parentWidget());
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    // The box opens with the caller's value; on cancel that value stays untouched.
    box.setTextValue(value);
    box.setOkButtonText(Translate(QStringLiteral("&Tamam")));
    box.setCancelButtonText(Translate(QStringLiteral("&Vazgeç")));
    if (box.exec() != QDialog::Accepted)
        return false;
    value = box.textValue();
    return true;
}

bool QtUserDialogs::passwordPrompt(const QString &caption, const QString &prompt, QString &value)
{
    TFSifreGir form(caption, parentWidget());
    // An empty prompt keeps the form's own header text.
    if (!prompt.isEmpty())
        form.Header->setText(prompt);
    if (form.exec() != QDialog::Accepted)
        return false;
    value = form.password();
    return true;
}

bool QtUserDialogs::pickFromCheckList(const QString &caption, const QString &header, const QStringList &items,
                                      QVector<bool> &checked)
{
    TFLCSecim form(caption, header, items, checked, parentWidget());
    if (form.exec() != QDialog::Accepted)
        return false;
    checked = form.checkedItems();
    return true;
}

QString QtUserDialogs::chooseFile(const QString &caption, const QString &filter, bool forSaving)
{
    // QFileDialog returns an empty string when the user cancels.
    return forSaving ? QFileDialog::getSaveFileName(parentWidget(), caption, QString(), filter)
                     : QFileDialog::getOpenFileName(parentWidget(), caption, QString(), filter);
}

void QtUserDialogs::showStatus(const QString &text, int panel)
{
    // Before setStatusBar is called, status texts are dropped.
    if (!m_statusBar)
        return;
    // Panels are labels in the status bar, in order; panel 0 is the message line.
    const QList<QLabel *> labels = m_statusBar->findChildren<QLabel *>(QStringLiteral("SBPanel%1").arg(panel));
    if (!labels.isEmpty())
        labels.first()->setText(text);
    else if (panel == 0)
        m_statusBar->showMessage(text);
    // repaint draws at once, so the text appears even while a long task keeps the event loop from
    // running.
    m_statusBar->repaint();
}

void QtUserDialogs::setCursor(Cursor cursor)
{
    if (cursor == Cursor::Arrow) {
        // Arrow pops every wait cursor this object pushed. Any other cursor value pushes one more
        // wait cursor.
        while (m_overrides > 0) {
            QApplication::restoreOverrideCursor();
            --m_overrides;
        }
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_overrides;
}
