/*
 * Helpers for the standard form's record editing: cloning a record, checking required fields,
 * detecting untouched edits, and wording delete questions and failures. Cloning is a pair of
 * calls: CopyCloneBuffer on the source record, then ApplyCloneBuffer on the new one, matched by
 * field position and skipping key and auto-increment fields. RecordValues and RecordUntouched are
 * paired the same way around an edit. A failed delete becomes a related-table message. For SQL
 * Server the table is read from the error text; for SQLite, SqliteReferencingTable probes every
 * table's foreign keys for a row that still points at the current record.
 */
#include "core/stdforms/recordediting.h"

#include "core/database/tkorvanedb.h"
#include "core/services/translate.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

QVector<QVariant> CopyCloneBuffer(TDDSet &dataset)
{
    QVector<QVariant> buffer;
    // Only the first CloneBufferSize fields are copied; values are kept by position, so the target
    // needs the same field order.
    const int n = qMin(dataset.FieldCount(), CloneBufferSize);
    buffer.reserve(n);
    for (int i = 0; i < n; ++i)
        buffer << dataset.Value(i);
    return buffer;
}

bool CloneSkipsField(const TField &field, int position, const QVariant &value)
{
    const QString upper = field.FieldName.toUpper();
    // Skipped when the field is not a data field, the value is null or invalid, the name is ID,
    // the name contains OTOID, or the field auto-increments; at position 0 any name containing ID
    // is skipped too, e.g. "MUSTERIID".
    return !field.IsData() || value.isNull() || !value.isValid() || upper == QLatin1String("ID")
        || upper.contains(QLatin1String("OTOID")) || field.IsAutoInc()
        || (position == 0 && upper.contains(QLatin1String("ID")));
}

int ApplyCloneBuffer(TDDSet &dataset, const QVector<QVariant> &buffer)
{
    int written = 0;
    // Bounded by both sizes, so a buffer longer than the target's field count is cut to fit.
    for (int i = 0; i < buffer.size() && i < dataset.FieldCount(); ++i) {
        TField *f = dataset.Field(i);
        if (!f || CloneSkipsField(*f, i, buffer.at(i)))
            continue;
        // Only values the field accepts are counted; refused ones are passed over silently.
        if (f->SetValue(buffer.at(i)))
            ++written;
    }
    return written;
}

QString FirstMissingRequiredField(TDDSet &dataset, const QString &requiredFields)
{
    // Names are comma-separated and trimmed; empty entries and names the dataset lacks are
    // ignored, so they never block saving.
    for (const QString &raw : requiredFields.split(QLatin1Char(','))) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            continue;
        TField *f = dataset.FindField(name);
        if (!f)
            continue;
        // Both null and an empty string count as missing, and the field's own spelling of its name
        // is returned.
        if (f->IsNull() || f->AsString().isEmpty())
            return f->FieldName;
    }
    return QString();
}

QVector<QVariant> RecordValues(TDDSet &dataset)
{
    QVector<QVariant> values;
    values.reserve(dataset.FieldCount());
    for (int i = 0; i < dataset.FieldCount(); ++i)
        values << dataset.Value(i);
    return values;
}

static bool holdsNothing(const QVariant &v)
{
    // Null and an empty string are treated alike, so an empty text field that was cleared or set
    // to "" is not a change.
    return v.isNull() || (v.type() == QVariant::String && v.toString().isEmpty());
}

bool RecordUntouched(TDDSet &dataset, const QVector<QVariant> &values)
{
    // A different field count cannot be compared and counts as changed.
    if (dataset.FieldCount() != values.size())
        return false;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant now = dataset.Value(i);
        if (holdsNothing(now) && holdsNothing(values.at(i)))
            continue;
        if (now != values.at(i))
            return false;
    }
    return true;
}

QString RequiredFieldMessage(const QString &displayLabel)
{
    return displayLabel
        + Translate(QStringLiteral(" Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"));
}

QString DeleteQuestion(int count)
{
    return QString::number(count) + QLatin1Char(' ')
        + Translate(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
}

static QString withoutDriverPrefix(const QString &error)
{
    // ODBC puts "[vendor][driver]" in front of the server's own text.
    QString s = error;
    // Each leading bracketed group is stripped in turn, so "[A][B]text" gives "text"; an unclosed
    // "[" stops the stripping.
    while (s.startsWith(QLatin1Char('['))) {
        const int close = s.indexOf(QLatin1Char(']'));
        if (close < 0)
            break;
        s = s.mid(close + 1);
    }
    return s;
}

static QString relatedTableMessage(const QString &table)
{
    return Translate(
               QStringLiteral("Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: "))
        + table;
}

QString DeleteErrorText(DatabaseKind kind, const QString &error, const QString &relatedTable)
{
    switch (kind) {
    case DatabaseKind::SqlServer: {
        const QString text = withoutDriverPrefix(error);
        // Any other SQL Server error is returned unchanged, prefix included.
        if (text.left(60) != QLatin1String("DELETE statement conflicted with COLUMN REFERENCE constraint"))
            return error;
        const QString from = QStringLiteral(", table '");
        const int start = text.indexOf(from);
        // A constraint message without a table part still gets the related-record message, with an
        // empty table name.
        if (start < 0)
            return relatedTableMessage(QString());
        const int begin = start + from.size();
        // The table name runs from after ", table '" to "', column '", or to the end of the text
        // when that marker is missing.
        const int end = text.indexOf(QStringLiteral("', column '"), begin);
        return relatedTableMessage(end < 0 ? text.mid(begin) : text.mid(begin, end - begin));
    }
    case DatabaseKind::SQLite:
        // A SQLite foreign key error whose table was not found is shown as the raw error.
        if (IsSqliteForeignKeyError(error) && !relatedTable.isEmpty())
            return relatedTableMessage(relatedTable);
        return error;
    }
    Q_UNREACHABLE();
}

// Without a connection the raw error is returned, since the database kind is unknown.
QString deleteFailureText(TDDSet &dataset, const QString &error)
{
    TKorvaneDB *db = dataset.Connection();
    if (!db)
        return error;
    QString related;
    switch (db->kind()) {
    case DatabaseKind::SqlServer:
        break;   // its error names the table
    case DatabaseKind::SQLite:
        // The lookup runs queries against every table, so it is done only for a foreign key
        // failure.
        if (IsSqliteForeignKeyError(error))
            related = SqliteReferencingTable(*db, dataset.UpdateTableName(), dataset);
        break;
    }
    return DeleteErrorText(db->kind(), error, related);
}

bool IsSqliteForeignKeyError(const QString &error)
{
    return error.contains(QLatin1String("FOREIGN KEY constraint failed"), Qt::CaseInsensitive);
}

QString SqliteReferencingTable(TKorvaneDB &db, const QString &table, TDDSet &dataset)
{
    QSqlDatabase qdb = db.database();
    if (!qdb.isOpen())
        return QString();
    const QString parent = StripBrackets(table);
    QSqlQuery tables(qdb);
    // Table names are collected and the query finished before the queries for each table run.
    if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
        return QString();
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    tables.finish();
    for (const QString &child : names) {
        QSqlQuery fk(qdb);
        if (!fk.exec(QStringLiteral("PRAGMA foreign_key_list(") + QuoteTableName(child) + QLatin1Char(')')))
            continue;
        // Columns of one constraint come as rows with the same id.
        struct Link {
            QStringList from, to;
        };
        QMap<int, Link> links;
        while (fk.next()) {
            if (fk.value(2).toString().compare(parent, Qt::CaseInsensitive) != 0)
                continue;
            Link &l = links[fk.value(0).toInt()];
            l.from << fk.value(3).toString();
            l.to << fk.value(4).toString();
        }
        fk.finish();
        for (const Link &l : links) {
            QStringList parts;
            QVariantList values;
            bool usable = true;
            for (int i = 0; i < l.from.size(); ++i) {
                QString to = l.to.at(i);
                // An empty parent column means the constraint refers to the parent's primary key,
                // so the key column at the same position is used.
                if (to.isEmpty()) {
                    const QStringList keys = db.primaryKeyColumns(parent);
                    to = i < keys.size() ? keys.at(i) : QString();
                }
                TField *f = to.isEmpty() ? nullptr : dataset.FindField(to);
                // A constraint whose parent columns are not fields of the dataset cannot be probed
                // and is passed over.
                if (!f) {
                    usable = false;
                    break;
                }
                parts << QLatin1Char('[') + l.from.at(i) + QStringLiteral("]=?");
                // The values come from the current record, the one whose delete failed.
                values << f->Value();
            }
            if (!usable)
                continue;
            QSqlQuery probe(qdb);
            probe.prepare(QStringLiteral("SELECT 1 FROM ") + QuoteTableName(child) + QStringLiteral(" WHERE ")
                          + parts.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1"));
            for (const QVariant &v : values)
                probe.addBindValue(v);
            // The first child table with a matching row is returned; when none matches, the result
            // is empty and the caller shows the raw error.
            if (probe.exec() && probe.next())
                return child;
        }
    }
    return QString();
}
