/*
 * Turns a form's tab settings into tab captions, and a selected caption back into a SQL condition.
 * build numbers tabs from a statement's first column, or takes a fixed list as given, and puts "&0
 * HEPSI" first. filterFor strips that numbering and any ":: " or ": " suffix, then compares the
 * rest with the tab field.
 */
#include "core/stdforms/tabstrip.h"

#include "core/datamodule/sqlroutines.h"
#include "core/dataset/tddset.h"

#include <QRegularExpression>

QStringList TabStrip::build(const QString &tabField, const QString &tabSql, const QString &tabList)
{
    if (tabField.trimmed().isEmpty())
        return {};
    QStringList tabs;
    if (!tabSql.trimmed().isEmpty()) {
        std::unique_ptr<TDDSet> q;
        // A statement that fails to open hides the strip rather than reporting an error.
        if (!OpenNewQuery(q, tabSql))
            return {};
        int n = 1;
        for (q->First(); !q->Eof(); q->Next())
            tabs << QLatin1Char('&') + QString::number(n++) + QLatin1Char(' ') + q->AsString(q->FieldName(0));
        // Only a statement that yields rows shows the strip.
        if (!tabs.isEmpty())
            tabs.prepend(QStringLiteral("&0 HEPSI"));
        return tabs;
    }
    if (tabList.trimmed().isEmpty())
        return {};
    QString text = tabList;
    text.remove(QLatin1Char('\r'));
    // Fixed list lines are used as written, without numbering; empty lines inside are kept and
    // trailing ones dropped.
    tabs = text.split(QLatin1Char('\n'));
    while (!tabs.isEmpty() && tabs.last().isEmpty())
        tabs.removeLast();
    tabs.prepend(QStringLiteral("&0 HEPSI"));
    return tabs;
}

QString TabStrip::filterFor(const QString &caption, const QString &tabField, QString *error)
{
    QString c = caption;
    // The "::" marker is checked on the whole caption before anything is cut.
    const bool numeric = c.contains(QLatin1String("::"));
    const int blank = c.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        c = c.mid(blank + 1);
    // Trace: "&2 101:: Suite" loses "&2 " at the first blank, then ":: Suite", leaving "101".
    int cut = c.indexOf(QLatin1String(":: "));
    if (cut >= 0)
        c = c.left(cut);
    cut = c.indexOf(QLatin1String(": "));
    if (cut >= 0)
        c = c.left(cut);
    const QString upper = c.toUpper();
    // Any caption starting with HEPS or ALL, in any case, gives no condition and sets no error.
    if (upper.startsWith(QLatin1String("HEPS")) || upper.startsWith(QLatin1String("ALL")))
        return QString();
    // The tab field comes from the form settings: only a plain column name is used.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(tabField).hasMatch()) {
        if (error)
            *error = QStringLiteral("Field '%1' not found").arg(tabField);
        return QString();
    }
    if (tabField.compare(QLatin1String("TARIH"), Qt::CaseInsensitive) == 0) {
        const QDate d = QDate::fromString(c.trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) {
            if (error)
                *error = QStringLiteral("'%1' is not a valid date").arg(c);
            return QString();
        }
        return QStringLiteral("TARIH=") + SqlDate(d);
    }
    if (numeric) {
        // Unquoted for numbers: anything that is not a number is quoted instead.
        bool isNumber = false;
        c.trimmed().toDouble(&isNumber);
        if (isNumber)
            return tabField + QLatin1Char('=') + c.trimmed();
    }
    // Non-numeric text is quoted untrimmed; a "::" caption that is not a number also ends here.
    return tabField + QLatin1Char('=') + SqlQuote(c);
}
