#include "testhome.h"

#include "util/inifile.h"
#include "util/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

static QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(IniFile, KeepsTheWindowsFormAndTurkishKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Database.Ini");
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    ini.setValue("Hotel", QStringLiteral("Veri Tabanı Dosyası"), "DB/KORVANE.sqlite");
    ini.setValue("SQL Server Params", "Login Name", "SA");
    ini.setValue("SQL Server Params", "Server Name", QStringLiteral("PC1\\ZELTUSQL"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readAll(path), QStringLiteral("[Hotel]\r\nVeri Tabanı Dosyası=DB/KORVANE.sqlite\r\n[SQL Server Params]\r\n"
                                            "Login Name=SA\r\nServer Name=PC1\\ZELTUSQL\r\n"));
    IniFile again(path);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.value("hotel", QStringLiteral("VERI TABANı DOSYASı")), "DB/KORVANE.sqlite") << "case-insensitive";
    EXPECT_EQ(again.value("SQL Server Params", "Server Name"), QStringLiteral("PC1\\ZELTUSQL"));
    EXPECT_EQ(again.value("Nope", "Nope", "d"), "d");
}

TEST(IniFile, PreservesCommentsAndUnknownLinesAndOverwritesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; comment\r\n[A]\r\nk=1\r\ngarbage line\r\n\r\n[B]\r\nk = 2 \r\n");
    f.close();
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("B", "k"), "2");
    ini.setValue("A", "k", "one");
    ini.setValue("A", "new", "x");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readAll(path), "; comment\r\n[A]\r\nk=one\r\ngarbage line\r\nnew=x\r\n\r\n[B]\r\nk=2\r\n");
}

TEST(IniFile, ValuesWithSeparatorsStayOnOneLine)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("x.ini"));
    ASSERT_TRUE(ini.load());
    ini.setValue("S", "K", "a=b; c\r\nd");
    ASSERT_TRUE(ini.save());
    IniFile again(dir.filePath("x.ini"));
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.value("S", "K"), "a=b; c  d");
    EXPECT_EQ(again.keys("S"), QStringList({"K"}));
}

TEST(IniFile, ReadsWindowsTurkishFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QTextCodec::codecForName("windows-1254")->fromUnicode(QStringLiteral("[Otel]\r\nProgram Tarihi Gece Raporu Alınca Değişsin=1\r\n")));
    f.close();
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("Otel", QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin")), "1");
}

TEST(ProgramFolder, FindsEntriesWithoutRegardToCase)
{
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    QDir(dir.path()).mkpath("Rpr/Sub");
    QFile f(dir.filePath("Rpr/Sub/Liste.LST"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(ProgramFolder::resolve("RPR\\SUB\\liste.lst"), dir.path() + "/Rpr/Sub/Liste.LST");
    EXPECT_EQ(ProgramFolder::resolve("Tsr/x.txt"), dir.path() + "/Tsr/x.txt") << "missing parts keep their spelling";
    EXPECT_EQ(ProgramFolder::ensureFolder("rpr"), dir.path() + "/Rpr/");
    EXPECT_TRUE(ProgramFolder::isPlainFileName("KartOku.log"));
    EXPECT_FALSE(ProgramFolder::isPlainFileName("../x"));
    EXPECT_FALSE(ProgramFolder::isPlainFileName(".."));
    ProgramFolder::setPath(QString());
}
