#include "sqltracememo.h"

#include "datamodule/sqltrace.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QWidget>

void InstallSqlTraceMemo(QWidget *mainForm)
{
    QPointer<QWidget> form(mainForm);
    SetSqlTraceSink([form](const QString &timeText, const QString &statement) {
        QPlainTextEdit *memo = form ? form->findChild<QPlainTextEdit *>(QStringLiteral("mmoSQL")) : nullptr;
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
    });
}
