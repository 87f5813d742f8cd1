#include "tddset.h"
#include "tkorvanedb.h"
#include "datamodule/tfsdm.h"

#include <QSqlError>
#include <QSqlQuery>

TDDSet::TDDSet(TKorvaneDB *connection, const QString &name) : m_name(name), m_connection(connection) {}

TDDSet::~TDDSet() = default;

TKorvaneDB *TDDSet::resolvedConnection() const
{
    if (m_connection)
        return m_connection;
    TFSDM *dm = TFSDM::instance();
    return dm ? dm->DB : nullptr;
}

QString TDDSet::ComposeSelect() const
{
    const QString table = eTableName.size() <= 30 ? QLatin1Char('[') + eTableName + QLatin1Char(']') : eTableName;
    const QString head = eDistinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    QString rest;
    if (!eColumns.isEmpty())
        rest = eColumns + QStringLiteral(" FROM ") + table;
    else
        rest = QStringLiteral(" * FROM ") + table;

    QString w;
    if (!eFilter.trimmed().isEmpty() && !eFilterOptions.testFlag(foNotUseFilter))
        w = QStringLiteral(" (") + eFilter + QStringLiteral(") ");
    const auto add = [&w](const QString &text, bool off) {
        if (text.trimmed().isEmpty() || off)
            return;
        if (!w.isEmpty())
            w += QStringLiteral(" AND ");
        w += QStringLiteral(" (") + text + QStringLiteral(") ");
    };
    add(eFilterUser, eFilterOptions.testFlag(foNotUseUserFilter));
    add(eFilterSube, eFilterOptions.testFlag(foNotUseSubeFilter));
    if (!w.trimmed().isEmpty())
        rest += QStringLiteral(" WHERE (") + w + QLatin1Char(')');
    if (!eOrder.isEmpty())
        rest += QStringLiteral(" ORDER BY ") + eOrder + QLatin1Char(' ');

    const TKorvaneDB *db = resolvedConnection();
    const SqlDialect &dialect = db ? db->dialect() : SqlDialect::forKind(DatabaseKind::SqlServer);
    // With no column list SQL Server's text reads "SELECT TOP n  * FROM"; the blank before "*" stays.
    return dialect.limitSelect(head, eTop, rest);
}

QString TDDSet::TableNameFind() const
{
    if (!eTableName.isEmpty())
        return eTableName;
    const int at = CommandText.toUpper().indexOf(QLatin1String("FROM "));
    if (at < 0)
        return QString();
    const QString after = CommandText.mid(at + 5);
    const int blank = after.indexOf(QLatin1Char(' '));
    return (blank < 0 ? after : after.left(blank)).left(1000);
}

bool TDDSet::Open(QString *error)
{
    if (m_active)
        return true;
    DoBeforeOpen();
    TKorvaneDB *db = resolvedConnection();
    if (!db) {
        if (error)
            *error = QStringLiteral("No connection");
        return false;
    }
    if (CommandText.isEmpty()) {
        if (eTableName.isEmpty()) {
            if (error)
                *error = QStringLiteral("CommandText does not return a result set");
            return false;
        }
        CommandText = ComposeSelect();
    }
    QString err;
    QSqlDatabase qdb = db->database(&err);
    if (!qdb.isOpen()) {
        if (error)
            *error = err;
        return false;
    }
    m_query.reset(new QSqlQuery(qdb));
    m_query->setForwardOnly(true);
    if (!db->RunQuery(*m_query, CommandText, &err)) {
        m_query.reset();
        if (!eNotClrCT)
            CommandText.clear();
        if (error)
            *error = err;
        return false;
    }
    m_fields = m_query->record();
    m_rows.clear();
    m_exhausted = !m_query->isSelect();
    m_active = true;
    m_row = -1;
    First();
    return true;
}

void TDDSet::Close()
{
    const bool wasActive = m_active;
    m_query.reset();
    m_rows.clear();
    m_fields = QSqlRecord();
    m_active = false;
    m_exhausted = false;
    m_row = -1;
    m_bof = true;
    if (!eNotClrCT)
        CommandText.clear();
    if (wasActive)
        DoAfterClose();
}

bool TDDSet::fetchTo(int row)
{
    while (row >= m_rows.size() && !m_exhausted && m_query) {
        if (!m_query->next()) {
            m_exhausted = true;
            break;
        }
        QVector<QVariant> values(m_fields.count());
        for (int i = 0; i < values.size(); ++i)
            values[i] = m_query->value(i);
        m_rows.append(values);
    }
    return row < m_rows.size();
}

bool TDDSet::IsEmpty()
{
    return !m_active || !fetchTo(0);
}

bool TDDSet::Eof()
{
    return !m_active || !fetchTo(m_row);
}

void TDDSet::First()
{
    m_row = 0;
    m_bof = true;
    fetchTo(0);
}

void TDDSet::Next()
{
    if (Eof())
        return;
    ++m_row;
    m_bof = false;
    fetchTo(m_row);
}

bool TDDSet::MoveTo(int row)
{
    if (row < 0 || !m_active || !fetchTo(row))
        return false;
    m_row = row;
    m_bof = row == 0;
    return true;
}

int TDDSet::RecordCount()
{
    if (!m_active)
        return 0;
    fetchTo(INT_MAX - 1);
    return m_rows.size();
}

QVariant TDDSet::Value(int index)
{
    if (!m_active || index < 0 || index >= m_fields.count() || !fetchTo(m_row))
        return QVariant();
    return m_rows.at(m_row).at(index);
}

QVariant TDDSet::FieldByName(const QString &name)
{
    return Value(m_fields.indexOf(name));
}

bool ReopenDataSet(TDDSet &dataset)
{
    dataset.Close();
    if (!dataset.eFilter.isEmpty() && !dataset.eTableName.isEmpty() && !dataset.eNotClrCT)
        dataset.CommandText.clear();
    dataset.Open();
    return dataset.Active();
}
