/*
 * Looks the memo up by name on every call, through a guarded pointer that becomes null once the
 * form is destroyed; it returns false only when the form or the memo is missing, so a hidden memo
 * still counts as shown.
 */
#include "ui/app/sqltracememo.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

bool SqlTraceMemo::showStatement(const QString &timeText, const QString &statement)
{
    QPlainTextEdit *memo = m_form ? m_form->findChild<QPlainTextEdit *>(QStringLiteral("mmoSQL")) : nullptr;
    if (!memo)
        return false;
    if (memo->blockCount() > 200)
        memo->clear();
    if (memo->isVisible()) {
        QTextCursor top(memo->document());
        top.movePosition(QTextCursor::Start);
        top.insertText(QStringLiteral("/* ") + timeText + QStringLiteral(" */ ") + statement + QLatin1Char('\n'));
    }
    return true;
}
