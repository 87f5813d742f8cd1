#include "testhome.h"

#include "core/datamodule/connectionsettings.h"
#include "core/database/tkorvanedb.h"
#include "core/util/programfolder.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

namespace {

void writeScript(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The lines are joined with CRLF and get no final break, so the last entry ends the file
    // without a "GO" after it.
    f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
}

QString scalar(TKorvaneDB &db, const QString &sql)
{
    QSqlQuery q(db.database());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

}   // namespace

// The creation script runs through the same batch splitter on a real SQLite file: placeholders
// replaced, failing batches reported (a box only for the first 20 lines, the status line always) and
// skipped, the batch after the last "GO" left out.
TEST(RunCreationScript, BatchesOnSqlite)
{
    TestHome home(false);
    TKorvaneDB db(QStringLiteral("script"));
    // The SQLite file does not exist yet, so the connection must be allowed to create it;
    // home.path() already ends in a separator, as the plain concatenation relies on.
    db.AllowCreateFile = true;
    db.ConnectionString = QStringLiteral("Provider=SQLite;Data Source=") + home.path() + QStringLiteral("new.sqlite");

    QStringList lines = {
        QStringLiteral("CREATE TABLE OTELADI_T (N INT, P TEXT)"),   // 1
        QStringLiteral("GO"),   // 2
        QStringLiteral("INSERT INTO OTELADI_T VALUES (1, 'DATADIR/OTELADI.mdf');"),   // 3
        QStringLiteral("INSERT INTO OTELADI_T VALUES (2, 'second statement');"),   // 4
        QStringLiteral("GO"),   // 5
        QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"),   // 6
        QStringLiteral("GO"),   // 7: failure in a box
    };
    while (lines.size() < 22)
        lines << QStringLiteral("-- filler");
    lines << QStringLiteral("INSERT INTO STILL_NO_TABLE VALUES (1)")   // 23
          << QStringLiteral("GO")   // 24: failure, status only
          << QStringLiteral("INSERT INTO OTELADI_T VALUES (3, 'after the last GO')");   // never run
    writeScript(home.file(QStringLiteral("DB/dbscript.sql")), lines);

    // The path uses a backslash although the file was written as DB/dbscript.sql, so the separator
    // must be resolved. "HOTEL1" replaces OTELADI, and DATADIR becomes the DBSQL folder in the
    // home, e.g. 'DATADIR/OTELADI.mdf' turns into home/DBSQL/HOTEL1.mdf.
    RunCreationScript(QStringLiteral("DB\\dbscript.sql"), QStringLiteral("HOTEL1"), &db);

    const QString dataDir = home.path() + QStringLiteral("DBSQL");
    EXPECT_TRUE(QFileInfo(dataDir).isDir());
    // Two rows come from the second batch; row 3 comes after the last GO and is never run.
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM HOTEL1_T")), QStringLiteral("2"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT P FROM HOTEL1_T WHERE N=1")), dataDir + QStringLiteral("/HOTEL1.mdf"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) FROM HOTEL1_T WHERE N=3")), QStringLiteral("0"));

    const QStringList boxes = home.dialogs().texts(QStringLiteral("message"));
    ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(
        boxes.first().startsWith(QLatin1String("Error. Command : INSERT INTO NO_SUCH_TABLE VALUES (1)\r Message : ")))
        << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains(QLatin1String("NO_SUCH_TABLE")));
    const QStringList status = home.dialogs().texts(QStringLiteral("status"));
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status.at(0), boxes.first());
    EXPECT_TRUE(status.at(1).startsWith(QLatin1String("Error. Command : -- filler")));
    EXPECT_TRUE(status.at(1).contains(QLatin1String("INSERT INTO STILL_NO_TABLE VALUES (1)\r Message : ")));
}

TEST(RunCreationScript, MissingScriptIsReported)
{
    TestHome home(false);
    TKorvaneDB db(QStringLiteral("script"));
    db.AllowCreateFile = true;
    db.ConnectionString = QStringLiteral("Provider=SQLite;Data Source=") + home.path() + QStringLiteral("new.sqlite");
    // No script was written in this home, so the run can only report the missing file.
    RunCreationScript(QStringLiteral("DB/dbscript.sql"), QStringLiteral("X"), &db);
    const QStringList boxes = home.dialogs().texts(QStringLiteral("message"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QLatin1String("dbscript.sql")));
}
