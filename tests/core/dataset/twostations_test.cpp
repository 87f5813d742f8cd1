#include "testhome.h"

#include <QProcess>

// Two stations insert into one table of one database file at the same time, each numbering its
// records through the dataset's counter: every record gets its own key.
TEST(TwoStations, InsertsThroughDatasetsGetDistinctKeys)
{
    TestHome home;
    home.exec("CREATE TABLE KARTTEST (KARTTESTID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(40))");
    home.exec("INSERT INTO KARTTEST VALUES (7, 'ilk')");
    home.stop();

    const QStringList args = {QStringLiteral("--home"),
                              home.path(),
                              QStringLiteral("dataset-insert"),
                              QStringLiteral("--table"),
                              QStringLiteral("KARTTEST"),
                              QStringLiteral("--count"),
                              QStringLiteral("1000"),
                              QStringLiteral("--text-field"),
                              QStringLiteral("ADI")};
    QProcess a, b;
    a.start(QStringLiteral(KARTBAS_CTL_PATH), args);
    b.start(QStringLiteral(KARTBAS_CTL_PATH), args);
    ASSERT_TRUE(a.waitForFinished(300000));
    ASSERT_TRUE(b.waitForFinished(300000));
    for (QProcess *p : {&a, &b}) {
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString() << QString::fromUtf8(p->readAllStandardError()).toStdString();
        EXPECT_EQ(out.trimmed(), QStringLiteral("1000"));
    }

    ASSERT_TRUE(home.start());
    EXPECT_EQ(home.scalar("SELECT COUNT(*) FROM KARTTEST"), QStringLiteral("2001"));
    EXPECT_EQ(home.scalar("SELECT COUNT(DISTINCT KARTTESTID) FROM KARTTEST"), QStringLiteral("2001"));
    // Numbers continue above the highest one that was there, without gaps.
    EXPECT_EQ(home.scalar("SELECT MIN(KARTTESTID)||'-'||MAX(KARTTESTID) FROM KARTTEST WHERE KARTTESTID>7"),
              QStringLiteral("8-2007"));
    EXPECT_EQ(home.scalar("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='KARTTEST'"), QStringLiteral("2008"));
    // Each station wrote its own thousand.
    EXPECT_EQ(home.scalar("SELECT COUNT(DISTINCT substr(ADI,1,instr(ADI,'-'))) FROM KARTTEST WHERE KARTTESTID>7"),
              QStringLiteral("2"));
}
