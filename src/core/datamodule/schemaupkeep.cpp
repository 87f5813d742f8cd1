/*
 * Keeps the database schema in step with the program on SQL Server and SQLite: views, tables,
 * columns, identity keys and the access tables. Most routines first read a CONFIG flag under a
 * Guncelleme section and return if it is already set. Otherwise they run their statements and
 * write the flag as 1, so later runs skip them; the SQLite key rebuild writes the flag only on
 * success or when it gives up. SchemaSql builds statement texts from SqlDialect without touching
 * the database, and the routines run them quietly unless this computer asks for technical error
 * messages. CreateMissingTable and AddMissingFields compare a dataset's fields with its table and
 * add the missing columns.
 */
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
    // Maps a field type to a column type by family, checked in this order. A type in no family
    // gives an empty string, which the callers report and skip.
    const SqlDialect &dialect = SqlDialect::forKind(kind);
    if (IsTextType(type))
        return dialect.columnType(ColumnType::Text, size);
    if (IsMemoType(type))
        return dialect.columnType(ColumnType::Memo, size);
    if (IsBinaryBlobType(type))
        return dialect.columnType(ColumnType::Binary, size);
    if (IsIntegerType(type))
        return dialect.columnType(ColumnType::Integer, size);
    if (IsFloatType(type))
        return dialect.columnType(ColumnType::Float, size);
    if (IsDateTimeType(type))
        return dialect.columnType(ColumnType::DateTime, size);
    if (type == FieldType::Boolean)
        return dialect.columnType(ColumnType::Bit, size);
    return QString();
}

QStringList SchemaSql::ensureView(DatabaseKind kind, const QString &name, const QString &select, bool dropFirst)
{
    const SqlDialect &dialect = SqlDialect::forKind(kind);
    QStringList out;
    // The drop comes first so that the create can replace a view that already exists.
    if (dropFirst)
        out << dialect.dropView(name);
    out << dialect.createView(name, select);
    return out;
}

QString SchemaSql::generatedKey(const QString &table, const QString &keyField)
{
    // SQL Server cannot make a column an identity: a new one takes the key's place, and the old goes.
    const QString t = QStringLiteral("[dbo].[") + table + QLatin1Char(']');
    // The old key is renamed to ESKI plus its name (ID becomes ESKIID) and dropped once the
    // identity column exists. Existing rows get new numbers from 1, not their old keys, and
    // XACT_ABORT rolls the whole batch back on any error.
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

// Turns a stored CREATE TABLE text into one for newName whose key column is INTEGER PRIMARY KEY
// AUTOINCREMENT. Any form it does not recognise gives an empty string.
QString SchemaSql::sqliteGeneratedKeyTable(const QString &createSql, const QString &newName, const QString &keyField)
{
    // The key name is escaped so that characters special in patterns match literally.
    const QString key = QRegularExpression::escape(keyField);
    const auto option = QRegularExpression::CaseInsensitiveOption;
    QString sql = createSql;
    // Matches the table name in brackets, in double quotes or bare, with an optional IF NOT
    // EXISTS, up to the opening parenthesis.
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
    // Exactly one matching definition is required. None (for example a TEXT key) or several give
    // an empty result.
    if (sql.count(column) != 1)
        return QString();
    // \1 keeps the preceding "(" or "," and its spacing, and the rest of the definition up to the
    // next comma or parenthesis is replaced: ", ID INT NOT NULL" becomes ", [ID] INTEGER PRIMARY
    // KEY AUTOINCREMENT ".
    sql.replace(column, QStringLiteral("\\1[") + keyField + QStringLiteral("] INTEGER PRIMARY KEY AUTOINCREMENT "));
    // The table's key constraint goes: the column is the key now.
    const QRegularExpression constraint(
        QStringLiteral(",\\s*(CONSTRAINT\\s+(\\[[^\\]]+\\]|\\S+)\\s+)?PRIMARY\\s+KEY\\s*\\(\\s*(\\[") + key
            + QStringLiteral("\\]|\"") + key + QStringLiteral("\"|") + key + QStringLiteral(")\\s*\\)"),
        option);
    sql.remove(constraint);
    // Exactly one PRIMARY KEY may remain, the new column's. A key constraint over other or several
    // columns survives the removal, leaves two, and gives an empty result.
    static const QRegularExpression primaryKey(QStringLiteral("\\bPRIMARY\\s+KEY\\b"), option);
    return sql.count(primaryKey) == 1 ? sql : QString();
}

// --- routines -------------------------------------------------------------------------------

static bool reportTechnicalErrors()
{
    // A per-computer setting, off by default; only the text "1" turns reporting on.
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
    // Without a data module or connection, the SQLite dialect is used.
    return dm && dm->DB ? dm->DB->kind() : DatabaseKind::SQLite;
}

static const SqlDialect &mainDialect()
{
    return SqlDialect::forKind(mainKind());
}

static bool sqliteColumnExists(const QString &table, const QString &field)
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
    // For example, view V1 with version "3" uses the flag "V1 3 Olusturuldu", so a new version
    // string builds the view again.
    const QString flag = name + QLatin1Char(' ') + version + QStringLiteral(" Olusturuldu");
    if (ReadParam(QStringLiteral("Guncelleme"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    // Errors are shown when the caller asks for them or this computer's setting is on.
    const bool report = reportErrors || reportTechnicalErrors();
    const QStringList statements = SchemaSql::ensureView(mainKind(), name, select, dropFirst);
    for (int i = 0; i < statements.size(); ++i) {
        // The drop is always quiet: the first time there is nothing to drop.
        if (dropFirst && i == 0)
            ExecSqlQuiet(statements.at(i));
        else
            runSchemaStatement(statements.at(i), report);
    }
    // The flag is set whatever the statements did, so the view is not tried again.
    WriteParam(QStringLiteral("Guncelleme"), flag, QStringLiteral("1"));
}

static void renewSqliteView(const QString &name, const QString &select)
{
    const QStringList statements = SchemaSql::ensureView(DatabaseKind::SQLite, name, select, true);
    const QString stored =
        SqlLookup(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='view' AND name=") + SqlQuote(name));
    // The view is dropped and made again only when the stored text differs from the create
    // statement, ignoring surrounding spaces; this check replaces a version flag and runs at every
    // call.
    if (stored.trimmed() == statements.last().trimmed())
        return;
    for (const QString &statement : statements)
        ExecSqlQuiet(statement);
}

void RenewEmbeddedView(const QString &name, const QString &select)
{
    if (!TFSDM::instance())
        return;
    switch (mainKind()) {
    case DatabaseKind::SqlServer:
        return;   // the front office's views
    case DatabaseKind::SQLite:
        renewSqliteView(name, select);
        return;
    }
}

namespace {
// What EnsureTable was given for a table, kept so CreateMissingTable can create it when the
// dataset has no fields of its own.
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
    // Keyed by the upper-cased name, so lookups ignore case; a later registration replaces an
    // earlier one.
    tableDesigns().insert(table.toUpper(), TableDesign{keyField, columns});
}

void EnsureTable(const QString &table, const QString &keyField, const QString &columns)
{
    // The design is registered before the flag check, so it is known even when the table was
    // handled in an earlier run.
    RegisterTableDesign(table, keyField, columns);
    if (!TFSDM::instance())
        return;
    const QString flag = table + QStringLiteral(" Olusturuldu");
    if (ReadParam(QStringLiteral("Guncelleme YeniTablolar"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    const bool report = reportTechnicalErrors();
    bool missing = true;
    switch (mainKind()) {
    case DatabaseKind::SqlServer:
        break;   // the statements look for the table themselves
    case DatabaseKind::SQLite:
        // SQLite cannot add a key to a table that exists: an existing table is left as it is.
        missing = !TableExists(table);
        break;
    }
    if (missing)
        for (const QString &sql : mainDialect().ensureTable(table, keyField, columns))
            runSchemaStatement(sql, report);
    // The flag is written whatever the statements did.
    WriteParam(QStringLiteral("Guncelleme YeniTablolar"), flag, QStringLiteral("1"));
}

void EnsureField(const QString &table, const QString &field, const QString &type)
{
    if (!TFSDM::instance())
        return;
    // For example, table OTEL and field FAX give the flag "OTEL FAX Eklendi".
    const QString flag = table + QLatin1Char(' ') + field + QStringLiteral(" Eklendi");
    if (ReadParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    const bool report = reportTechnicalErrors();
    bool missing = true;
    switch (mainKind()) {
    case DatabaseKind::SqlServer:
        break;   // the statement looks for the column itself
    case DatabaseKind::SQLite:
        missing = !sqliteColumnExists(table, field);
        break;
    }
    if (missing)
        runSchemaStatement(mainDialect().ensureColumn(table, field, type), report);
    WriteParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("1"));
}

// SQL Server: the key column becomes an identity column unless it is one.
static void sqlServerGeneratedKey(const QString &table, const QString &keyField, const QString &flag, bool report)
{
    // COLUMNPROPERTY gives 1 for an identity column and 0 for a plain one. Only "0" starts the
    // rebuild; any other result leaves the table alone.
    if (SqlLookup(QStringLiteral("SELECT COLUMNPROPERTY(OBJECT_ID(N'dbo.") + table + QStringLiteral("'), ")
                  + SqlQuote(keyField) + QStringLiteral(", 'IsIdentity')"))
        == QLatin1String("0"))
        runSchemaStatement(SchemaSql::generatedKey(table, keyField), report);
    // The flag is written whether or not the rebuild ran or succeeded.
    WriteParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("1"));
}

// SQLite: the table is made again with the key as INTEGER PRIMARY KEY AUTOINCREMENT, keeping its rows.
static void sqliteGeneratedKey(TFSDM *dm, const QString &table, const QString &keyField, const QString &flag,
                               bool report)
{
    QSqlDatabase db = dm->DB->database();
    QSqlQuery q(db);
    QStringList columns;
    bool generated = false;
    // In table_info, index 2 is the declared type and index 5 the column's place in the primary
    // key. A key column declared INTEGER with place 1 counts as already generated.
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
    // COLLATE NOCASE finds the stored text whatever the case of the table's name.
    const QString created = SqlLookup(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=")
                                      + SqlQuote(table) + QStringLiteral(" COLLATE NOCASE"));
    // For example, table ODA is built as ODA_YENI and then renamed back to ODA.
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
    // The steps drop any leftover copy, create the new table, copy every column by name, drop the
    // old table, rename, and index the key. Copying the key keeps existing numbers, and
    // AUTOINCREMENT continues above the largest of them.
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
    // Without a transaction nothing runs and the flag stays unset, so a later start tries again.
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
    // A failed commit is rolled back as well, leaving the old table and no flag.
    if (!dm->DB->CommitTrans()) {
        dm->DB->RollbackTrans();
        ReportError(QStringLiteral("%1.%2 keeps its key: the change could not be committed").arg(table, keyField));
        return;
    }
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
    switch (mainKind()) {
    case DatabaseKind::SqlServer:
        sqlServerGeneratedKey(table, keyField, flag, report);
        return;
    case DatabaseKind::SQLite:
        sqliteGeneratedKey(dm, table, keyField, flag, report);
        return;
    }
}

// Everything here runs only while the ERISIM flag is unset. The flag is written after ERISIM is
// made and before the OTEL and USER steps, which have their own flags or none.
void EnsureAccessTables()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return;
    const QString flag = QStringLiteral("ERISIM Tablosu 1Yaratildi");
    if (ReadParam(QStringLiteral("Guncelleme"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    const DatabaseKind kind = mainKind();
    switch (kind) {
    case DatabaseKind::SqlServer:
        // Both statements run quietly, so an existing table or key gives no message.
        ExecSqlQuiet(
            QStringLiteral("CREATE TABLE [dbo].[ERISIM] ( [ERISIMID] [int] IDENTITY (1, 1) NOT NULL , [USERID] [int] "
                           "NULL , [SUBEID] [int] NULL , [TARIH] [datetime] NULL , [SAAT] [datetime] NULL , "
                           "[STATU] [nvarchar] (1) NULL ) ON [PRIMARY]"));
        ExecSqlQuiet(QStringLiteral("ALTER TABLE [dbo].[ERISIM] WITH NOCHECK ADD CONSTRAINT [PK_ERISIM] PRIMARY KEY  "
                                    "CLUSTERED ( [ERISIMID] )  ON [PRIMARY]"));
        break;
    case DatabaseKind::SQLite:
        ExecSqlQuiet(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS ERISIM ( ERISIMID INTEGER PRIMARY KEY AUTOINCREMENT, USERID INT, "
            "SUBEID INT, TARIH DATETIME, SAAT DATETIME, STATU NVARCHAR(1) )"));
        break;
    }
    WriteParam(QStringLiteral("Guncelleme"), flag, QStringLiteral("1"));
    EnsureTable(
        QStringLiteral("OTEL"), QStringLiteral("OTEL"),
        QStringLiteral("[OTEL] [nvarchar] (50) NOT NULL , [ODASAYI] [int] NULL , [KISISAYI] [int] NULL , "
                       "[UNVAN] [nvarchar] (250) NULL , [ADRES] [nvarchar] (250) NULL , [VD] [nvarchar] (30) NULL , "
                       "[VDNO] [nvarchar] (15) NULL , [YETKILI] [nvarchar] (20) NULL , [TEL] [nvarchar] (20) NULL , "
                       "[FAX] [nvarchar] (50) NULL , [CEP] [nvarchar] (20) NULL , [OTELADI] [nvarchar] (50) NULL ) "
                       "ON [PRIMARY]"));
    // Columns that an older OTEL table may lack, each added through EnsureField under its own
    // flag. These sizes apply only to columns added to an existing table.
    static const char *const later[][2] = {
        {"KISISAYI", "INT"},      {"UNVAN", "NVARCHAR(100)"},  {"ADRES", "NVARCHAR(100)"}, {"VD", "NVARCHAR(30)"},
        {"VDNO", "NVARCHAR(15)"}, {"YETKILI", "NVARCHAR(30)"}, {"TEL", "NVARCHAR(20)"},    {"FAX", "NVARCHAR(20)"},
        {"CEP", "NVARCHAR(20)"},  {"OTELADI", "NVARCHAR(20)"}};
    for (const auto &column : later)
        EnsureField(QStringLiteral("OTEL"), QString::fromLatin1(column[0]), QString::fromLatin1(column[1]));
    switch (kind) {
    case DatabaseKind::SqlServer:
        // Runs quietly whatever its outcome.
        ExecSqlQuiet(mainDialect().addIdentityColumn(QStringLiteral("USER"), QStringLiteral("USERID")));
        break;
    case DatabaseKind::SQLite:
        // SQLite adds no numbering column to a table that exists; the creation script has it.
        if (!sqliteColumnExists(QStringLiteral("USER"), QStringLiteral("USERID")))
            ExecSqlQuiet(QStringLiteral("ALTER TABLE [USER] ADD USERID INTEGER"));
        break;
    }
}

// The data fields of a dataset that a query over its table lacks.
static QVector<TField *> missingFields(TDDSet &dataset, TDDSet *probe)
{
    // Only data fields count. Without a probe every data field is returned, as when the table
    // could not be opened.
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
    const SqlDialect &dialect = mainDialect();
    const auto design = tableDesigns().constFind(name.toUpper());
    const bool designed = design != tableDesigns().constEnd();
    // Creation is tried only for a named table whose dataset has its own fields or whose design
    // was registered.
    if ((dataset.HasPersistentFields() || designed) && !name.isEmpty()) {
        bool exists = false;
        // Any one successful existence test marks the table as existing; the report dataset is
        // closed after each test.
        for (const QString &test : dialect.tableOrViewExists(name)) {
            exists = exists || OpenCheck(test);
            dm->qRapor->Close();
        }
        // Without fields of its own the dataset cannot tell the table's columns: its design can.
        const QStringList create = dataset.HasPersistentFields()
            ? dialect.createKeyTable(name)
            : dialect.ensureTable(name, design->keyField, design->columns);
        if (!exists)
            for (const QString &sql : create)
                ExecSql(sql);
    }
    // The shared query composes its SELECT from the table name alone, with CommandText empty. The
    // name is cleared afterwards so the shared dataset keeps no table.
    TDDSet &q = *dm->q;
    q.Close();
    q.eTableName = name;
    q.CommandText.clear();
    const QString text = q.ComposeSelect();
    QString openError;
    const bool opened = q.Open(&openError);
    q.eTableName.clear();
    // If the table still cannot be opened, the user is asked: No returns false, and Yes treats
    // every data field as missing.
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
        // The first failing ALTER stops the loop, and its error is handed to the caller.
        if (!ExecSqlAlt(QStringLiteral("ALTER TABLE [") + name + QStringLiteral("] ADD ") + f->FieldName
                            + QLatin1Char(' ') + type,
                        3, &commandError)) {
            if (error)
                *error = commandError;
            return false;
        }
    }
    // The dataset is reopened so it sees its new columns; a failed reopen returns false with its
    // error.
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
    // The dataset's own connection comes first, the main connection second; with neither, nothing
    // is done.
    TKorvaneDB *db = dataset.Connection() ? dataset.Connection() : (dm ? dm->DB : nullptr);
    if (!db)
        return false;
    // The dialect follows the dataset's own connection.
    const DatabaseKind kind = db->kind();
    TDDSet probe(db);
    // The probe reads at most one row; only its field list is used.
    probe.CommandText = QStringLiteral("SELECT TOP 1 * FROM [") + dataset.eTableName + QLatin1Char(']');
    QString err;
    if (!probe.Open(&err)) {
        if (error)
            *error = err;
        return false;
    }
    const QVector<TField *> missing = missingFields(dataset, &probe);
    probe.Close();
    // Each missing data field is added with a column type from its own connection's dialect;
    // unknown types are reported and skipped, and the first failing ALTER returns its error.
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
    // The dataset is reopened to pick up the added columns, without checking the result.
    dataset.Close();
    dataset.Open();
    return false;
}
