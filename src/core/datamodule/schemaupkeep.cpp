#include "schemaupkeep.h"
#include "paramstore.h"
#include "sqlroutines.h"
#include "tfsdm.h"

#include <QRegularExpression>
#include <QSqlQuery>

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

static bool isSqlServer()
{
    TFSDM *dm = TFSDM::instance();
    return dm && dm->DB && dm->DB->dialect().isSqlServer();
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
    TFSDM *dm = TFSDM::instance();
    if (!dm)
        return;
    const QString flag = name + QLatin1Char(' ') + version + QStringLiteral(" Olusturuldu");
    if (ReadParam(QStringLiteral("Guncelleme"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    const bool report = reportErrors || reportTechnicalErrors();
    if (isSqlServer()) {
        if (dropFirst)
            ExecSqlQuiet(QStringLiteral(" DROP VIEW ") + name);
        runSchemaStatement(QStringLiteral(" CREATE VIEW ") + name + QStringLiteral(" AS \r\n") + select, report);
    } else {
        // SQLite: the view's SELECT goes through the dialect so SQL Server forms still run.
        if (dropFirst)
            ExecSqlQuiet(QStringLiteral(" DROP VIEW IF EXISTS ") + name);
        runSchemaStatement(QStringLiteral(" CREATE VIEW ") + name + QStringLiteral(" AS \r\n") + dm->DB->driverSql(select),
                           report);
    }
    WriteParam(QStringLiteral("Guncelleme"), flag, QStringLiteral("1"));
}

void EnsureTable(const QString &table, const QString &keyField, const QString &columns)
{
    if (!TFSDM::instance())
        return;
    const QString flag = table + QStringLiteral(" Olusturuldu");
    if (ReadParam(QStringLiteral("Guncelleme YeniTablolar"), flag, QStringLiteral("0")) != QLatin1String("0"))
        return;
    const bool report = reportTechnicalErrors();
    if (isSqlServer()) {
        runSchemaStatement(QStringLiteral("if not exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[")
                               + table + QStringLiteral("]') and OBJECTPROPERTY(id, N'IsUserTable') = 1)")
                               + QStringLiteral(" CREATE TABLE [dbo].") + table + QStringLiteral(" ( ") + columns,
                           report);
        runSchemaStatement(QStringLiteral("ALTER TABLE [dbo].[") + table + QStringLiteral("] WITH NOCHECK ADD CONSTRAINT [PK_")
                               + table + QStringLiteral("] PRIMARY KEY  CLUSTERED \t( [") + keyField
                               + QStringLiteral("] )  ON [PRIMARY] ,\tCONSTRAINT [IX_") + table
                               + QStringLiteral("] UNIQUE  NONCLUSTERED \t(\t\t[") + keyField
                               + QStringLiteral("] \t)  ON [PRIMARY] "),
                           report);
    } else if (!TableExists(table)) {
        // A SQL Server column list, turned into SQLite's form: the key becomes the primary key.
        QString cols = columns;
        cols.replace(QStringLiteral("ON [PRIMARY]"), QString(), Qt::CaseInsensitive);
        cols.replace(QRegularExpression(QStringLiteral("\\b(NON)?CLUSTERED\\b"), QRegularExpression::CaseInsensitiveOption),
                     QString());
        cols.replace(QRegularExpression(QStringLiteral("\\bint\\s+identity\\s*\\(\\s*1\\s*,\\s*1\\s*\\)\\s*not\\s+null"),
                                        QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
        cols.replace(QRegularExpression(QStringLiteral("\\bidentity\\s*\\(\\s*\\d+\\s*,\\s*\\d+\\s*\\)"),
                                        QRegularExpression::CaseInsensitiveOption),
                     QString());
        runSchemaStatement(QStringLiteral("CREATE TABLE IF NOT EXISTS [") + table + QStringLiteral("] ( ") + cols, report);
        runSchemaStatement(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS [IX_") + table + QStringLiteral("] ON [")
                               + table + QStringLiteral("] ([") + keyField + QStringLiteral("])"),
                           report);
    }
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
    if (isSqlServer()) {
        runSchemaStatement(QStringLiteral("IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = "
                                          "SYSCOLUMNS.id  WHERE SYSCOLUMNS.NAME = ")
                               + SqlQuote(field) + QStringLiteral(" AND SYSOBJECTS.name = ") + SqlQuote(table)
                               + QStringLiteral(") ") + QStringLiteral(" ALTER TABLE [") + table + QStringLiteral("] ADD ")
                               + field + QLatin1Char(' ') + type,
                           report);
    } else if (!columnExists(table, field)) {
        runSchemaStatement(QStringLiteral("ALTER TABLE [") + table + QStringLiteral("] ADD ") + field + QLatin1Char(' ') + type,
                           report);
    }
    WriteParam(QStringLiteral("Guncelleme YeniAlanlar"), flag, QStringLiteral("1"));
}
