#include "core/datamodule/schemaupkeep.h"
#include "core/datamodule/paramstore.h"
#include "core/database/sqldialect.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/database/tkorvanedb.h"
#include "core/dialogs/userdialogs.h"
#include "core/services/translate.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

// --- statement texts ------------------------------------------------------------------------

QString SchemaSql::fieldType(FieldType type, int size, DatabaseKind kind)
{
    const bool server = kind == DatabaseKind::SqlServer;
    if (IsTextType(type))
        return server ? QStringLiteral("NVarChar (") + QString::number(size) + QLatin1Char(')')
                      : QStringLiteral("NVARCHAR(") + QString::number(size) + QLatin1Char(')');
    if (IsMemoType(type))
        return server ? QStringLiteral("NText") : QStringLiteral("NTEXT");
    if (IsBinaryBlobType(type))
        return server ? QStringLiteral("IMAGE") : QStringLiteral("BLOB");
    if (IsIntegerType(type))
        return QStringLiteral("INTEGER");
    if (IsFloatType(type))
        return QStringLiteral("FLOAT");
    if (IsDateTimeType(type))
        return QStringLiteral("DATETIME");
    if (type == FieldType::Boolean)
        return QStringLiteral("BIT");
    return QString();
}

QStringList SchemaSql::ensureView(DatabaseKind kind, const QString &name, const QString &select, bool dropFirst)
{
    QStringList out;
    if (kind == DatabaseKind::SqlServer) {
        if (dropFirst)
            out << QStringLiteral(" DROP VIEW ") + name;
        out << QStringLiteral(" CREATE VIEW ") + name + QStringLiteral(" AS \r\n") + select;
    } else {
        if (dropFirst)
            out << QStringLiteral(" DROP VIEW IF EXISTS ") + name;
        out << QStringLiteral(" CREATE VIEW ") + name + QStringLiteral(" AS \r\n")
                + SqlDialect::forKind(DatabaseKind::SQLite).rewrite(select);
    }
    return out;
}

QString SchemaSql::sqliteColumnType(const QString &sqlServerType)
{
    QString t = sqlServerType;
    static const QRegularExpression bracketed(QStringLiteral("\\[(\\w+)\\]"));
    static const QRegularExpression identity(QStringLiteral("\\bIDENTITY\\s*\\(\\s*\\d+\\s*,\\s*\\d+\\s*\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression collate(QStringLiteral("\\bCOLLATE\\s+\\w+"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sizeGap(QStringLiteral("\\s+\\("));
    t.replace(bracketed, QStringLiteral("\\1"));
    t.remove(identity);
    t.remove(collate);
    t.replace(sizeGap, QStringLiteral("("));
    return t.simplified();
}

// Splits "a , b (1, 2) , c" at the commas outside parentheses.
static QStringList topLevelItems(const QString &text)
{
    QStringList items;
    int depth = 0, start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            items << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    items << text.mid(start).trimmed();
    items.removeAll(QString());
    return items;
}

QStringList SchemaSql::ensureTable(DatabaseKind kind, const QString &table, const QString &keyField,
                                   const QString &columns)
{
    if (kind == DatabaseKind::SqlServer) {
        return {QStringLiteral("if not exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[") + table
                    + QStringLiteral("]') and OBJECTPROPERTY(id, N'IsUserTable') = 1)")
                    + QStringLiteral(" CREATE TABLE [dbo].") + table + QStringLiteral(" ( ") + columns,
                QStringLiteral("ALTER TABLE [dbo].[") + table + QStringLiteral("] WITH NOCHECK ADD CONSTRAINT [PK_")
                    + table + QStringLiteral("] PRIMARY KEY  CLUSTERED \t( [") + keyField
                    + QStringLiteral("] )  ON [PRIMARY] ,\tCONSTRAINT [IX_") + table
                    + QStringLiteral("] UNIQUE  NONCLUSTERED \t(\t\t[") + keyField
                    + QStringLiteral("] \t)  ON [PRIMARY] ")};
    }
    // The SQL Server list without its storage clauses and closing parenthesis, one definition a column.
    QString body = columns;
    static const QRegularExpression storage(QStringLiteral("\\b(TEXTIMAGE_ON|ON)\\s+\\[PRIMARY\\]"),
                                            QRegularExpression::CaseInsensitiveOption);
    body.remove(storage);
    static const QRegularExpression clustering(QStringLiteral("\\b(NON)?CLUSTERED\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    body.remove(clustering);
    body = body.trimmed();
    if (body.endsWith(QLatin1Char(')')))
        body.chop(1);
    static const QRegularExpression identity(QStringLiteral("\\bIDENTITY\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList definitions;
    bool keyDone = false;
    for (const QString &item : topLevelItems(body)) {
        const int nameEnd =
            item.startsWith(QLatin1Char('[')) ? item.indexOf(QLatin1Char(']')) : item.indexOf(QLatin1Char(' '));
        if (nameEnd < 0 || item.startsWith(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive)) {
            definitions << item;
            continue;
        }
        const QString name = item.startsWith(QLatin1Char('[')) ? item.mid(1, nameEnd - 1) : item.left(nameEnd);
        QString rest = item.mid(nameEnd + 1);
        const bool isIdentity = identity.match(rest).hasMatch();
        rest = sqliteColumnType(rest);
        if (isIdentity && name.compare(keyField, Qt::CaseInsensitive) == 0) {
            definitions << QLatin1Char('[') + name + QStringLiteral("] INTEGER PRIMARY KEY AUTOINCREMENT");
            keyDone = true;
            continue;
        }
        if (isIdentity)
            rest.remove(notNull);
        definitions << QLatin1Char('[') + name + QStringLiteral("] ") + rest.simplified();
    }
    // A list that declares its own primary key keeps it; SQLite allows one.
    static const QRegularExpression ownKey(QStringLiteral("\\bPRIMARY\\s+KEY\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString &d : definitions)
        if (ownKey.match(d).hasMatch())
            keyDone = true;
    if (!keyDone)
        definitions << QStringLiteral("CONSTRAINT [PK_") + table + QStringLiteral("] PRIMARY KEY ([") + keyField
                + QStringLiteral("])");
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS [") + table + QStringLiteral("] ( ")
                + definitions.join(QStringLiteral(" , ")) + QStringLiteral(" )"),
            QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS [IX_") + table + QStringLiteral("] ON [") + table
                + QStringLiteral("] ([") + keyField + QStringLiteral("])")};
}

QString SchemaSql::ensureField(DatabaseKind kind, const QString &table, const QString &field, const QString &type)
{
    if (kind == DatabaseKind::SqlServer)
        return QStringLiteral("IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = "
                              "SYSCOLUMNS.id  WHERE SYSCOLUMNS.NAME = ")
            + SqlQuote(field) + QStringLiteral(" AND SYSOBJECTS.name = ") + SqlQuote(table) + QStringLiteral(") ")
            + QStringLiteral(" ALTER TABLE [") + table + QStringLiteral("] ADD ") + field + QLatin1Char(' ') + type;
    return QStringLiteral("ALTER TABLE [") + table + QStringLiteral("] ADD ") + field + QLatin1Char(' ')
        + sqliteColumnType(type);
}

QStringList SchemaSql::createMissingTable(DatabaseKind kind, const QString &name)
{
    if (kind == DatabaseKind::SqlServer)
        return {QStringLiteral("CREATE TABLE [dbo].[") + name + QStringLiteral("] ( [") + name
                    + QStringLiteral("ID] [int] NOT NULL ) ON [PRIMARY]"),
                QStringLiteral("ALTER TABLE [dbo].[") + name + QStringLiteral("] WITH NOCHECK ADD CONSTRAINT [PK_")
                    + name + QStringLiteral("] PRIMARY KEY CLUSTERED ([") + name
                    + QStringLiteral("ID])  ON [PRIMARY]")};
    return {QStringLiteral("CREATE TABLE [") + name + QStringLiteral("] ( [") + name
            + QStringLiteral("ID] INT NOT NULL , CONSTRAINT [PK_") + name + QStringLiteral("] PRIMARY KEY ([") + name
            + QStringLiteral("ID]) )")};
}

QStringList SchemaSql::tableOrViewExists(DatabaseKind kind, const QString &name)
{
    if (kind == DatabaseKind::SqlServer)
        return {QStringLiteral("select * from dbo.sysobjects where id = object_id(N'[dbo].[") + name
                    + QStringLiteral("]') and OBJECTPROPERTY(id, N'IsView') = 1"),
                QStringLiteral("select * from dbo.sysobjects where id = object_id(N'[dbo].[") + name
                    + QStringLiteral("]') and OBJECTPROPERTY(id, N'IsUserTable') = 1")};
    return {QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name=") + SqlQuote(name)
            + QStringLiteral(" COLLATE NOCASE")};
}
QString SchemaSql::generatedKey(const QString &table, const QString &keyField)
{
    // SQL Server cannot make a column an identity: a new one takes the key's place, and the old goes.
    const QString t = QStringLiteral("[dbo].[") + table + QLatin1Char(']');
    const QString old = QStringLiteral("ESKI") + keyField;
    return QStringLiteral("SET XACT_ABORT ON BEGIN TRANSACTION ")
        + QStringLiteral("IF EXISTS (SELECT * FROM dbo.sysobjects WHERE name = N'PK_") + table
        + QStringLiteral("') ALTER TABLE ") + t + QStringLiteral(" DROP CONSTRAINT [PK_") + table
        + QStringLiteral("] IF EXISTS (SELECT * FROM dbo.sysobjects WHERE name = N'IX_") + table
        + QStringLiteral("') ALTER TABLE ") + t + QStringLiteral(" DROP CONSTRAINT [IX_") + table
        + QStringLiteral("] EXEC sp_rename N'dbo.") + table + QLatin1Char('.') + keyField + QStringLiteral("', N'")
        + old + QStringLiteral("', 'COLUMN' ALTER TABLE ") + t + QStringLiteral(" ADD [") + keyField
        + QStringLiteral("] [int] IDENTITY (1, 1) NOT NULL ALTER TABLE ") + t + QStringLiteral(" DROP COLUMN [") + old
        + QStringLiteral("] ALTER TABLE ") + t + QStringLiteral(" WITH NOCHECK ADD CONSTRAINT [PK_") + table
        + QStringLiteral("] PRIMARY KEY  CLUSTERED ( [") + keyField
        + QStringLiteral("] )  ON [PRIMARY] COMMIT TRANSACTION");
}

QString SchemaSql::sqliteGeneratedKeyTable(const QString &createSql, const QString &newName, const QString &keyField)
{
    const QString key = QRegularExpression::escape(keyField);
    const auto option = QRegularExpression::CaseInsensitiveOption;
    QString sql = createSql;
    const QRegularExpression head(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(IF\\s+NOT\\s+EXISTS\\s+)?(\\[[^\\]]+\\]|\"[^\"]+\"|[^\\s(]+)\\s*\\("),
        option);
    if (!head.match(sql).hasMatch())
        return QString();
    sql.replace(head, QStringLiteral("CREATE TABLE [") + newName + QStringLiteral("] ("));
    // The key's own definition (an integer column without parentheses in it).
    const QRegularExpression column(QStringLiteral("([(,]\\s*)(\\[") + key + QStringLiteral("\\]|\"") + key
                                        + QStringLiteral("\"|\\b") + key
                                        + QStringLiteral("\\b)\\s+INT(EGER)?\\b[^,()]*"),
                                    option);
    if (sql.count(column) != 1)
        return QString();
    sql.replace(column, QStringLiteral("\\1[") + keyField + QStringLiteral("] INTEGER PRIMARY KEY AUTOINCREMENT "));
    // The table's key constraint goes: the column is the key now.
    const QRegularExpression constraint(
        QStringLiteral(",\\s*(CONSTRAINT\\s+(\\[[^\\]]+\\]|\\S+)\\s+)?PRIMARY\\s+KEY\\s*\\(\\s*(\\[") + key
            + QStringLiteral("\\]|\"") + key + QStringLiteral("\"|") + key + QStringLiteral(")\\s*\\)"),
        option);
    sql.remove(constraint);
    static const QRegularExpression primaryKey(QStringLiteral("\\bPRIMARY\\s+KEY\\b"), option);
    return sql.count(primaryKey) == 1 ? sql : QString();
}

// --- routines -------------------------------------------------------------------------------

static bool reportTechnicalErrors()
{
    return ReadComputerParam(QStringLiteral("Database Islemleri"), QStringLiteral("Teknik Hata Mesajlarini Uyar"),
                             QStringLiteral("0"))
        == QLatin1String("1");
}

static void runSchemaStatement(const QString &sql, bool report)
{
    if (report)
        ExecSql(sql);
    else
        ExecSqlQuiet(sql);
}

static DatabaseKind mainKind()
{
    TFSDM *dm = TFSDM::instance();
    return dm && dm->DB ? dm->DB->kind() : DatabaseKind::SQLite;
}

static bool columnExists(const QString &table, const QString &field)
{
    TFSDM *dm = TFSDM::instance();
    QSqlQuery q(dm->DB->database());
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + SqlQuote(table) + QLatin1Char(')')))
        return false;
    while (q.next())
        if (q.value(1).toString().compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void EnsureView(const QString &version, const QString &name, const QString &select, bool dropFirst, bool reportErrors)
{
    if (!TFSDM::instance())
        return;
    const QString flag = name + QLatin1Char(' ') + version + QStringLiteral(" Olusturuldu");
    if (ReadParam(QStringLiteral("Guncelleme"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    const bool report = reportErrors || reportTechnicalErrors();
    const QStringList statements = SchemaSql::ensureView(mainKind(), name, select, dropFirst);
    for (int i = 0; i < statements.size(); ++i) {
        // The drop is always quiet: the first time there is nothing to drop.
        if (dropFirst && i == 0)
            ExecSqlQuiet(statements.at(i));
        else
            runSchemaStatement(statements.at(i), report);
    }
    WriteParam(QStringLiteral("Guncelleme"), flag, QStringLiteral("1"));
}

void RenewEmbeddedView(const QString &name, const QString &select)
{
    if (!TFSDM::instance() || mainKind() == DatabaseKind::SqlServer)
        return;
    const QStringList statements = SchemaSql::ensureView(DatabaseKind::SQLite, name, select, true);
    const QString stored =
        SqlLookup(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='view' AND name=") + SqlQuote(name));
    if (stored.trimmed() == statements.last().trimmed())
        return;
    for (const QString &statement : statements)
        ExecSqlQuiet(statement);
}

namespace {
struct TableDesign {
    QString keyField;
    QString columns;
};
QHash<QString, TableDesign> &tableDesigns()
{
    static QHash<QString, TableDesign> designs;
    return designs;
}
}   // namespace

void RegisterTableDesign(const QString &table, const QString &keyField, const QString &columns)
{
    tableDesigns().insert(table.toUpper(), TableDesign{keyField, columns});
}

void EnsureTable(const QString &table, const QString &keyField, const QString &columns)
{
    RegisterTableDesign(table, keyField, columns);
    if (!TFSDM::instance())
        return;
    const QString flag = table + QStringLiteral(" Olusturuldu");
    if (ReadParam(QStringLiteral("Guncelleme YeniTablolar"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    const bool report = reportTechnicalErrors();
    const DatabaseKind kind = mainKind();
    // SQLite cannot add a key to a table that exists: an existing table is left as it is.
    if (kind == DatabaseKind::SqlServer || !TableExists(table))
        for (const QString &sql : SchemaSql::ensureTable(kind, table, keyField, columns))
            runSchemaStatement(sql, report);
    WriteParam(QStringLiteral("Guncelleme YeniTablolar"), flag, QStringLiteral("1"));
}

void EnsureField(const QString &table, const QString &field, const QString &type)
{
    if (!TFSDM::instance())
        return;
    const QString flag = table + QLatin1Char(' ') + field + QStringLiteral(" Eklendi");
    if (ReadParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    const bool report = reportTechnicalErrors();
    const DatabaseKind kind = mainKind();
    if (kind == DatabaseKind::SqlServer || !columnExists(table, field))
        runSchemaStatement(SchemaSql::ensureField(kind, table, field, type), report);
    WriteParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("1"));
}

void EnsureGeneratedKey(const QString &table, const QString &keyField)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->DB)
        return;
    const QString flag = table + QLatin1Char(' ') + keyField + QStringLiteral(" Otomatik Numara");
    if (ReadParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    const bool report = reportTechnicalErrors();
    if (mainKind() == DatabaseKind::SqlServer) {
        if (SqlLookup(QStringLiteral("SELECT COLUMNPROPERTY(OBJECT_ID(N'dbo.") + table + QStringLiteral("'), ")
                      + SqlQuote(keyField) + QStringLiteral(", 'IsIdentity')"))
            == QLatin1String("0"))
            runSchemaStatement(SchemaSql::generatedKey(table, keyField), report);
        WriteParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("1"));
        return;
    }
    QSqlDatabase db = dm->DB->database();
    QSqlQuery q(db);
    QStringList columns;
    bool generated = false;
    if (q.exec(QStringLiteral("PRAGMA table_info(") + SqlQuote(table) + QLatin1Char(')')))
        while (q.next()) {
            columns << QLatin1Char('[') + q.value(1).toString() + QLatin1Char(']');
            if (q.value(1).toString().compare(keyField, Qt::CaseInsensitive) == 0)
                generated = q.value(5).toInt() == 1
                    && q.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        }
    q.finish();   // an open statement would keep the table from being dropped
    if (columns.isEmpty() || generated) {
        WriteParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("1"));
        return;
    }
    const QString created = SqlLookup(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=")
                                      + SqlQuote(table) + QStringLiteral(" COLLATE NOCASE"));
    const QString newName = table + QStringLiteral("_YENI");
    const QString create = SchemaSql::sqliteGeneratedKeyTable(created, newName, keyField);
    if (create.isEmpty()) {
        // Left as it is: a table of another form is not rebuilt on a guess.
        if (report)
            ReportError(QStringLiteral("%1.%2 cannot be given a generated key: %3").arg(table, keyField, created));
        WriteParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("1"));
        return;
    }
    // One transaction: the rows move to the new table, or nothing changes.
    const QString list = columns.join(QStringLiteral(", "));
    const QStringList statements = {
        QStringLiteral("DROP TABLE IF EXISTS [") + newName + QLatin1Char(']'),
        create,
        QStringLiteral("INSERT INTO [") + newName + QStringLiteral("] (") + list + QStringLiteral(") SELECT ") + list
            + QStringLiteral(" FROM [") + table + QLatin1Char(']'),
        QStringLiteral("DROP TABLE [") + table + QLatin1Char(']'),
        QStringLiteral("ALTER TABLE [") + newName + QStringLiteral("] RENAME TO [") + table + QLatin1Char(']'),
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS [IX_") + table + QStringLiteral("] ON [") + table
            + QStringLiteral("] ([") + keyField + QStringLiteral("])"),
    };
    if (!dm->DB->BeginTrans()) {
        ReportError(QStringLiteral("%1.%2: no transaction for the generated key").arg(table, keyField));
        return;
    }
    QString error;
    for (const QString &sql : statements)
        if (!dm->DB->Execute(sql, &error)) {
            dm->DB->RollbackTrans();
            ReportError(QStringLiteral("%1.%2 keeps its key: %3").arg(table, keyField, error));
            return;   // tried again at the next start
        }
    if (!dm->DB->CommitTrans()) {
        dm->DB->RollbackTrans();
        ReportError(QStringLiteral("%1.%2 keeps its key: the change could not be committed").arg(table, keyField));
        return;
    }
    WriteParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("1"));
}

void EnsureAccessTables()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return;
    const QString flag = QStringLiteral("ERISIM Tablosu 1Yaratildi");
    if (ReadParam(QStringLiteral("Guncelleme"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    const bool server = mainKind() == DatabaseKind::SqlServer;
    if (server) {
        ExecSqlQuiet(
            QStringLiteral("CREATE TABLE [dbo].[ERISIM] ( [ERISIMID] [int] IDENTITY (1, 1) NOT NULL , [USERID] [int] "
                           "NULL , [SUBEID] [int] NULL , [TARIH] [datetime] NULL , [SAAT] [datetime] NULL , "
                           "[STATU] [nvarchar] (1) NULL ) ON [PRIMARY]"));
        ExecSqlQuiet(QStringLiteral("ALTER TABLE [dbo].[ERISIM] WITH NOCHECK ADD CONSTRAINT [PK_ERISIM] PRIMARY KEY  "
                                    "CLUSTERED ( [ERISIMID] )  ON [PRIMARY]"));
    } else {
        ExecSqlQuiet(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS ERISIM ( ERISIMID INTEGER PRIMARY KEY AUTOINCREMENT, USERID INT, "
            "SUBEID INT, TARIH DATETIME, SAAT DATETIME, STATU NVARCHAR(1) )"));
    }
    WriteParam(QStringLiteral("Guncelleme"), flag, QStringLiteral("1"));
    EnsureTable(
        QStringLiteral("OTEL"), QStringLiteral("OTEL"),
        QStringLiteral("[OTEL] [nvarchar] (50) NOT NULL , [ODASAYI] [int] NULL , [KISISAYI] [int] NULL , "
                       "[UNVAN] [nvarchar] (250) NULL , [ADRES] [nvarchar] (250) NULL , [VD] [nvarchar] (30) NULL , "
                       "[VDNO] [nvarchar] (15) NULL , [YETKILI] [nvarchar] (20) NULL , [TEL] [nvarchar] (20) NULL , "
                       "[FAX] [nvarchar] (50) NULL , [CEP] [nvarchar] (20) NULL , [OTELADI] [nvarchar] (50) NULL ) "
                       "ON [PRIMARY]"));
    static const char *const later[][2] = {
        {"KISISAYI", "INT"},      {"UNVAN", "NVARCHAR(100)"},  {"ADRES", "NVARCHAR(100)"}, {"VD", "NVARCHAR(30)"},
        {"VDNO", "NVARCHAR(15)"}, {"YETKILI", "NVARCHAR(30)"}, {"TEL", "NVARCHAR(20)"},    {"FAX", "NVARCHAR(20)"},
        {"CEP", "NVARCHAR(20)"},  {"OTELADI", "NVARCHAR(20)"}};
    for (const auto &column : later)
        EnsureField(QStringLiteral("OTEL"), QString::fromLatin1(column[0]), QString::fromLatin1(column[1]));
    if (server)
        ExecSqlQuiet(QStringLiteral("ALTER TABLE dbo.[USER] ADD USERID int NOT NULL IDENTITY (1, 1)"));
    else if (!columnExists(QStringLiteral("USER"), QStringLiteral("USERID")))
        // SQLite adds no numbering column to a table that exists; the creation script has it.
        ExecSqlQuiet(QStringLiteral("ALTER TABLE [USER] ADD USERID INTEGER"));
}

// The data fields of a dataset that a query over its table lacks.
static QVector<TField *> missingFields(TDDSet &dataset, TDDSet *probe)
{
    QVector<TField *> out;
    for (int i = 0; i < dataset.FieldCount(); ++i) {
        TField *f = dataset.Field(i);
        if (f->IsData() && (!probe || probe->FieldIndex(f->FieldName) < 0))
            out << f;
    }
    return out;
}

bool CreateMissingTable(TDDSet &dataset, QString *error)
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return false;
    const QString name = dataset.eTableName;
    const DatabaseKind kind = mainKind();
    const auto design = tableDesigns().constFind(name.toUpper());
    const bool designed = design != tableDesigns().constEnd();
    if ((dataset.HasPersistentFields() || designed) && !name.isEmpty()) {
        bool exists = false;
        for (const QString &test : SchemaSql::tableOrViewExists(kind, name)) {
            exists = exists || OpenCheck(test);
            dm->qRapor->Close();
        }
        // Without fields of its own the dataset cannot tell the table's columns: its design can.
        const QStringList create = dataset.HasPersistentFields()
            ? SchemaSql::createMissingTable(kind, name)
            : SchemaSql::ensureTable(kind, name, design->keyField, design->columns);
        if (!exists)
            for (const QString &sql : create)
                ExecSql(sql);
    }
    TDDSet &q = *dm->q;
    q.Close();
    q.eTableName = name;
    q.CommandText.clear();
    const QString text = q.ComposeSelect();
    QString openError;
    const bool opened = q.Open(&openError);
    q.eTableName.clear();
    if (!opened
        && !AskYesNo(text + Translate(QStringLiteral(" : Belirtilen Table Yok Yaratılsın mı ?")) + QLatin1Char('\r')
                     + openError)) {
        q.Close();
        return false;
    }
    const QVector<TField *> missing = missingFields(dataset, opened ? &q : nullptr);
    q.Close();
    for (TField *f : missing) {
        const QString type = SchemaSql::fieldType(f->DataType, f->Size, kind);
        if (type.isEmpty()) {
            Dialogs().showMessage(Translate(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :")) + f->FieldName);
            continue;
        }
        QString commandError;
        if (!ExecSqlAlt(QStringLiteral("ALTER TABLE [") + name + QStringLiteral("] ADD ") + f->FieldName
                            + QLatin1Char(' ') + type,
                        3, &commandError)) {
            if (error)
                *error = commandError;
            return false;
        }
    }
    dataset.Close();
    QString openAgain;
    if (!dataset.Open(&openAgain)) {
        if (error)
            *error = openAgain;
        return false;
    }
    return true;
}

bool AddMissingFields(TDDSet &dataset, QString *error)
{
    TFSDM *dm = TFSDM::instance();
    TKorvaneDB *db = dataset.Connection() ? dataset.Connection() : (dm ? dm->DB : nullptr);
    if (!db)
        return false;
    // The dialect follows the dataset's own connection.
    const DatabaseKind kind = db->ConnectionString.contains(QLatin1String("Provider=SQLOLEDB"), Qt::CaseInsensitive)
        ? DatabaseKind::SqlServer
        : DatabaseKind::SQLite;
    TDDSet probe(db);
    probe.CommandText = QStringLiteral("SELECT TOP 1 * FROM [") + dataset.eTableName + QLatin1Char(']');
    QString err;
    if (!probe.Open(&err)) {
        if (error)
            *error = err;
        return false;
    }
    const QVector<TField *> missing = missingFields(dataset, &probe);
    probe.Close();
    for (TField *f : missing) {
        const QString type = SchemaSql::fieldType(f->DataType, f->Size, kind);
        if (type.isEmpty()) {
            Dialogs().showMessage(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :") + f->FieldName);
            continue;
        }
        if (!db->Execute(QStringLiteral("ALTER TABLE [") + dataset.eTableName + QStringLiteral("] ADD ") + f->FieldName
                             + QLatin1Char(' ') + type,
                         &err)) {
            if (error)
                *error = err;
            return false;
        }
    }
    dataset.Close();
    dataset.Open();
    return false;
}
