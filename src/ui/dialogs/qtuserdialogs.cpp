#include "qtuserdialogs.h"
#include "tfconfirmmsgform.h"
#include "tflcsecim.h"

#include "datamodule/runvalues.h"
#include "security/tfsifregir.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>

QString BreakableText(const QString &text, int longestRun)
{
    QString out;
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
    QMessageBox::warning(parentWidget(), Run().applicationTitle, BreakableText(message));
}

void QtUserDialogs::showError(const QString &message)
{
    QMessageBox::critical(parentWidget(), Run().applicationTitle, BreakableText(message));
}

bool QtUserDialogs::askYesNo(const QString &message)
{
    return QMessageBox::question(parentWidget(), Run().applicationTitle, BreakableText(message),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)
           == QMessageBox::Yes;
}

bool QtUserDialogs::askWarningYesNo(const QString &caption, const QString &message)
{
    QMessageBox box(QMessageBox::Warning, caption, BreakableText(message), QMessageBox::Yes | QMessageBox::No, parentWidget());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtUserDialogs::showMessage(const QString &message)
{
    QMessageBox::information(parentWidget(), Run().applicationTitle, BreakableText(message));
}

void QtUserDialogs::showCaptioned(const QString &caption, const QString &message, bool error)
{
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Warning, caption, BreakableText(message), QMessageBox::Ok,
                    parentWidget());
    box.exec();
}

void QtUserDialogs::showCaptionedInfo(const QString &caption, const QString &message)
{
    QMessageBox box(QMessageBox::Information, caption, BreakableText(message), QMessageBox::Ok, parentWidget());
    box.exec();
}

bool QtUserDialogs::inputBox(const QString &caption, const QString &prompt, QString &value)
{
    bool ok = false;
    const QString v = QInputDialog::getText(parentWidget(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = v;
    return ok;
}

bool QtUserDialogs::passwordPrompt(const QString &caption, const QString &prompt, QString &value)
{
    TFSifreGir form(caption, parentWidget());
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
    return forSaving ? QFileDialog::getSaveFileName(parentWidget(), caption, QString(), filter)
                     : QFileDialog::getOpenFileName(parentWidget(), caption, QString(), filter);
}

void QtUserDialogs::showStatus(const QString &text, int panel)
{
    if (!m_statusBar)
        return;
    // Panels are labels in the status bar, in order; panel 0 is the message line.
    const QList<QLabel *> labels = m_statusBar->findChildren<QLabel *>(QStringLiteral("SBPanel%1").arg(panel));
    if (!labels.isEmpty())
        labels.first()->setText(text);
    else if (panel == 0)
        m_statusBar->showMessage(text);
    m_statusBar->repaint();
}

void QtUserDialogs::setCursor(Cursor cursor)
{
    if (cursor == Cursor::Arrow) {
        while (m_overrides > 0) {
            QApplication::restoreOverrideCursor();
            --m_overrides;
        }
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_overrides;
}
