/*
 * Produces the standard form's status texts, SQL conditions and messages as plain strings, so they
 * can be built without a screen. Each function is stateless; the SQL builders rely on SqlQuote and
 * SqlFloat for literals, and the repair question goes through Translate.
 */
#include "core/stdforms/stdformtexts.h"

#include "core/datamodule/sqlroutines.h"
#include "core/services/translate.h"

QString DataSetStateCaption(TDDSet::State state)
{
    switch (state) {
    case TDDSet::State::Inactive:
        return QStringLiteral("Aktif Değil");
    case TDDSet::State::Browse:
        return QString();
    case TDDSet::State::Edit:
        return QStringLiteral("Düzelt");
    case TDDSet::State::Insert:
        return QStringLiteral("Yeni Kayıt");
    }
    return QString();
}

QString RecordCounterText(bool active, int recNo, int recordCount, bool inserting)
{
    if (!active)
        return QStringLiteral("0/0");
    // While inserting, the new row counts too: with 5 records the text is "6 / 6".
    if (inserting)
        return QStringLiteral("%1 / %1").arg(recordCount + 1);
    // Browsing shows a 1-based position, so recNo 2 of 10 gives "3 / 10"; an open but empty
    // dataset gives "0 / 0", with blanks, unlike the closed "0/0".
    return QStringLiteral("%1 / %2").arg(recordCount == 0 ? 0 : recNo + 1).arg(recordCount);
}

QString ExpandDetailTitle(const QString &detailTitle, TDDSet &dataset)
{
    QString out;
    int i = 0;
    const int n = detailTitle.size();
    while (i < n) {
        const QChar c = detailTitle.at(i);
        if (c != QLatin1Char(':')) {
            out += c;
            ++i;
            continue;
        }
        // A token runs to the next blank or the end, and the blank is copied on the next pass:
        // "Oda :ODANO" with ODANO 101 gives "Oda 101". A lone ":" or an unknown name leaves
        // nothing.
        int end = detailTitle.indexOf(QLatin1Char(' '), i + 1);
        if (end < 0)
            end = n;
        const QString name = detailTitle.mid(i + 1, end - i - 1);
        if (!name.isEmpty() && dataset.FindField(name))
            out += dataset.AsString(name);
        i = end;
    }
    return out;
}

QString RecordHistoryFilter(const QString &recordKey, const QString &tableName)
{
    return QStringLiteral("KAYITNO=") + SqlQuote(recordKey.left(25)) + QStringLiteral(" AND [TABLOADI]=")
        + SqlQuote(tableName.left(15));
}

QString DeletedRowsFilter(const QString &tableName)
{
    return QStringLiteral("ISLEM='SIL' AND [TABLOADI]=") + SqlQuote(tableName.left(15));
}

QString RightsFormFilter(const QString &caption)
{
    // A caption "Kasa" matches rows of form "Kasa" or "Kasa Menu", both quoted through SqlQuote.
    return QStringLiteral("(FORM=") + SqlQuote(caption) + QStringLiteral(" OR FORM=")
        + SqlQuote(caption + QStringLiteral(" Menu")) + QLatin1Char(')');
}

QString RightsStatusText(const QString &group, const QString &caption)
{
    return QStringLiteral("User : ") + group + QStringLiteral("    Form : ") + caption + QStringLiteral("  ve  ")
        + caption + QStringLiteral(" Menu ");
}

QString ShowSqlText(const QString &listCommand, const ShowSqlPart &detail, const ShowSqlPart &record,
                    const QString &databaseName)
{
    // Parts are joined with carriage returns; a missing detail or record dataset adds no line, and
    // the database line is always last.
    QString text = listCommand;
    if (detail.exists)
        text += QLatin1Char('\r')
            + (detail.open ? QStringLiteral("Detay : (Acık) ") : QStringLiteral("Detay : (Kapalı) "))
            + detail.commandText;
    if (record.exists)
        text += QLatin1Char('\r')
            + (record.open ? QStringLiteral("Record : (Acık) ") : QStringLiteral("Record : (Kapalı) "))
            + record.commandText;
    text += QLatin1Char('\r') + QStringLiteral("DB: ") + databaseName;
    return text;
}

QString ResolveMasterParameter(const QString &sql, const QString &masterKey, const QVariant &value)
{
    QString literal;
    // A null or invalid value becomes the bare word NULL.
    if (value.isNull() || !value.isValid()) {
        literal = QStringLiteral("NULL");
    } else {
        // Integer types go unquoted over their full 64-bit range, doubles through SqlFloat and
        // booleans as 1 or 0. Dates, strings and every other type are quoted as text.
        switch (value.type()) {
        case QVariant::Int:
        case QVariant::UInt:
        case QVariant::LongLong:
        case QVariant::ULongLong:
            literal = QString::number(value.toLongLong());
            break;
        case QVariant::Double:
            literal = SqlFloat(value.toDouble());
            break;
        case QVariant::Bool:
            literal = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        default:
            literal = SqlQuote(value.toString());
            break;
        }
    }
    // Only the whole token: ":KNO" must not match inside ":KNO2".
    QString out;
    const QString token = QLatin1Char(':') + masterKey;
    int from = 0;
    while (true) {
        // Matching ignores case. With masterKey "KNO" and value 7, "A=:KNO AND B=:kno2" becomes
        // "A=7 AND B=:kno2": the second match is followed by a digit, so it is copied through and
        // the search goes on after it.
        const int at = sql.indexOf(token, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const int after = at + token.size();
        if (after < sql.size() && (sql.at(after).isLetterOrNumber() || sql.at(after) == QLatin1Char('_'))) {
            out += sql.mid(from, after - from);
            from = after;
            continue;
        }
        out += sql.mid(from, at - from) + literal;
        from = after;
    }
    return out + sql.mid(from);
}

QString OpenRepairQuestion(const QString &message, const QString &dataSetName)
{
    return Translate(QStringLiteral("Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?"))
        + QLatin1Char('\r') + Translate(QStringLiteral("Hata Mesajı")) + QStringLiteral(" : ") + message
        + QLatin1Char(' ') + dataSetName;
}

bool IsConnectionFailure(const QString &message)
{
    // Both checks are case-sensitive, and the Turkish word matches only with its trailing blank.
    return message.contains(QStringLiteral("Bağlantı ")) || message.contains(QStringLiteral("Connection"));
}
