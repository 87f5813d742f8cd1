/*
 * Looks up a form's FORMLAR registry row by FORMADI for the code that opens forms: whether the row
 * exists, which class opens the form, and which list dataset the row names. Each function builds a
 * quoted statement and runs it through the shared query helpers, so each call is one query and no
 * state is kept between calls.
 */
#include "core/stdforms/formrows.h"

#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"

bool FormRows::exists(const QString &formName)
{
    std::unique_ptr<TDDSet> q;
    // The result of OpenNewQuery is returned as it is, and the opened query is released when q
    // goes out of scope.
    return OpenNewQuery(q, QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") + SqlQuote(formName));
}

QString FormRows::classStatement(const QString &formName)
{
    TFSDM *dm = TFSDM::instance();
    // Without a data module the statement is still built, in the SQL Server dialect, so the text
    // does not depend on a live connection.
    const SqlDialect &d = dm ? dm->DB->dialect() : SqlDialect::forKind(DatabaseKind::SqlServer);
    // Blanks around the joining sign, as the front office writes it: ISNULL(CLASSNAME,'T' + FORMADI).
    const QString classExpr =
        d.isNull(QStringLiteral("CLASSNAME"), d.concat({QStringLiteral("'T' "), QStringLiteral(" FORMADI")}));
    return QStringLiteral("SELECT ") + classExpr + QStringLiteral("  FROM FORMLAR WHERE FORMADI = ")
        + SqlQuote(formName);
}

QString FormRows::classOf(const QString &formName)
{
    // Blanks around the looked-up class name are dropped.
    return SqlLookup(classStatement(formName)).trimmed();
}

FormRows::ListSource FormRows::listSource(const QString &formName)
{
    ListSource s;
    std::unique_ptr<TDDSet> q;
    if (!OpenNewQuery(q, QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") + SqlQuote(formName)))
        return s;
    // found is set only after the select succeeds; on failure every text stays empty.
    s.found = true;
    s.tableName = q->FieldByName(QStringLiteral("ETABLENAME")).toString();
    s.filter = q->FieldByName(QStringLiteral("EFILTER")).toString();
    s.columns = q->FieldByName(QStringLiteral("ECOLUMNS")).toString();
    s.order = q->FieldByName(QStringLiteral("EORDER")).toString();
    return s;
}
