/*
 * Tests IniFile, the reader and writer of Windows-style settings files, and ProgramFolder, which
 * maps names onto the program's home folder. The IniFile cases cover CRLF output, case-insensitive
 * lookup with Turkish keys, comments and unknown lines surviving a save, values forced onto one
 * line, windows-1254 input, refusal of pipes, devices and oversized files, and byte-order marks
 * being ignored. The ProgramFolder cases cover case-insensitive path resolution, the plain-name
 * check, and secure() closing the home's permissions. Tests that set a ProgramFolder path reset it
 * to empty at the end, so later tests start without one.
 */
#include "testhome.h"

#include "core/util/inifile.h"
#include "core/util/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTextCodec>
#include <functional>
#include <sys/stat.h>

// Reads the file as UTF-8. A file that cannot be opened gives an empty string, so it never matches
// an expected text.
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
    // The saved form ends every line with CRLF and puts no blank line between sections. Turkish
    // letters come back intact because readAll decodes UTF-8.
    EXPECT_EQ(readAll(path),
              QStringLiteral("[Hotel]\r\nVeri Tabanı Dosyası=DB/KORVANE.sqlite\r\n[SQL Server Params]\r\n"
                             "Login Name=SA\r\nServer Name=PC1\\ZELTUSQL\r\n"));
    IniFile again(path);
    ASSERT_TRUE(again.load());
    // Section and key match regardless of ASCII case ("hotel" and "Hotel", "VERI" and "Veri"); the
    // ı letters are lower case in both spellings.
    EXPECT_EQ(again.value("hotel", QStringLiteral("VERI TABANı DOSYASı")), "DB/KORVANE.sqlite") << "case-insensitive";
    EXPECT_EQ(again.value("SQL Server Params", "Server Name"), QStringLiteral("PC1\\ZELTUSQL"));
    // A missing section falls back to the third argument.
    EXPECT_EQ(again.value("Nope", "Nope", "d"), "d");
}

TEST(IniFile, PreservesCommentsAndUnknownLinesAndOverwritesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds a comment, a line that is neither section nor key, a blank line, and spaces
    // around '=' and after the value.
    f.write("; comment\r\n[A]\r\nk=1\r\ngarbage line\r\n\r\n[B]\r\nk = 2 \r\n");
    f.close();
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    // Spaces around key and value are trimmed on read, so "k = 2 " reads as "2".
    EXPECT_EQ(ini.value("B", "k"), "2");
    ini.setValue("A", "k", "one");
    ini.setValue("A", "new", "x");
    ASSERT_TRUE(ini.save());
    // The existing key is rewritten in place, and the new key goes after the section's last
    // non-blank line, ahead of the blank one. The untouched "k = 2 " in [B] is also written back
    // in the trimmed form "k=2".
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
    // CR and LF each become one space, so "c\r\nd" reads back as "c  d". The '=' and ';' inside
    // the value stay, and the key list shows that the value still makes only one key.
    EXPECT_EQ(again.value("S", "K"), "a=b; c  d");
    EXPECT_EQ(again.keys("S"), QStringList({"K"}));
}

TEST(IniFile, ReadsWindowsTurkishFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is written in windows-1254 rather than UTF-8, so the Turkish key only matches if
    // load decodes that code page.
    f.write(QTextCodec::codecForName("windows-1254")
                ->fromUnicode(QStringLiteral("[Otel]\r\nProgram Tarihi Gece Raporu Alınca Değişsin=1\r\n")));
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
    // Backslashes act as separators, each existing part is matched without regard to case, and the
    // result uses the spelling found on disk.
    EXPECT_EQ(ProgramFolder::resolve("RPR\\SUB\\liste.lst"), dir.path() + "/Rpr/Sub/Liste.LST");
    EXPECT_EQ(ProgramFolder::resolve("Tsr/x.txt"), dir.path() + "/Tsr/x.txt") << "missing parts keep their spelling";
    // ensureFolder returns the existing folder's on-disk spelling with a trailing slash.
    EXPECT_EQ(ProgramFolder::ensureFolder("rpr"), dir.path() + "/Rpr/");
    EXPECT_TRUE(ProgramFolder::isPlainFileName("KartOku.log"));
    // A name with a path part, or ".." on its own, is not a plain file name.
    EXPECT_FALSE(ProgramFolder::isPlainFileName("../x"));
    EXPECT_FALSE(ProgramFolder::isPlainFileName(".."));
    ProgramFolder::setPath(QString());
}

namespace {
// Gives the permission bits of the path itself (lstat does not follow a link), or 07777 when lstat
// fails, which no case expects.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(07777);
}
// The mode is set by chmod after writing, so it does not depend on the umask.
void makeFile(const QString &path, mode_t mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
}   // namespace

// The home holds the passwords: its station files and folders end up owner-only, others' files in a
// shared home stay as they are, and what is made afterwards is owner-only from the start.
TEST(ProgramFolder, SecureClosesTheHomeToOtherUsers)
{
    // The tree is made as by a process that let others read (an earlier test may have closed this one's).
    const mode_t before = ::umask(022);
    QTemporaryDir dir;
    const QString home = dir.path();
    // The home is opened to 0755 so that secure() has the home folder itself to close.
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0755), 0);
    QDir(home).mkpath("DB");
    QDir(home).mkpath("Users/S");
    ASSERT_EQ(::chmod(QFile::encodeName(home + "/DB").constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(home + "/Users/S").constData(), 0775), 0);
    makeFile(home + "/DB/KORVANE.sqlite", 0644);
    makeFile(home + "/DB/KORVANE.sqlite-journal", 0664);
    makeFile(home + "/Database.Ini", 0644);
    makeFile(home + "/notes.txt", 0644);
    // The link points to notes.txt; notes.txt keeping 0644 below shows that neither the link nor
    // files outside the station set are changed.
    ASSERT_TRUE(QFile::link(home + "/notes.txt", home + "/DB/link"));
    ProgramFolder::setPath(home);
    // The count is 7: the home, DB, Users, Users/S, the database, its journal and Database.Ini.
    // notes.txt and the link are not counted.
    EXPECT_EQ(ProgramFolder::secure(), 7);
    struct Case {
        const char *path;
        mode_t mode;
    } cases[] = {{"", 0700},
                 {"/DB", 0700},
                 {"/Users", 0700},
                 {"/Users/S", 0700},
                 {"/DB/KORVANE.sqlite", 0600},
                 {"/DB/KORVANE.sqlite-journal", 0600},
                 {"/Database.Ini", 0600},
                 {"/notes.txt", 0644}};
    for (const Case &c : cases)
        EXPECT_EQ(modeOf(home + c.path), c.mode) << c.path;
    // A second run finds every entry already owner-only and changes none.
    EXPECT_EQ(ProgramFolder::secure(), 0) << "nothing left to close";
    ::umask(077);
    QFile made(home + "/Errors.txt");
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    EXPECT_EQ(modeOf(home + "/Errors.txt"), mode_t(0600));
    ::umask(before);
    ProgramFolder::setPath(QString());
}

// Settings files are read only when plain and of a sane size; anything else gives the defaults at
// once instead of a hang or a station grown to gigabytes.
TEST(IniFile, RefusesPipesDevicesAndHugeFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Database.Ini");
    struct Case {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"huge file",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             const QByteArray line("[S]\r\nK=V\r\n");
             // The loop stops only once the byte count passes MaxFileSize, so the file exceeds the
             // limit by at most one line.
             for (qint64 written = 0; written <= IniFile::MaxFileSize; written += line.size())
                 f.write(line);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case removes what the previous one made, since a fifo or a link cannot be
        // overwritten as a plain file.
        QFile::remove(path);
        c.make();
        QElapsedTimer clock;
        clock.start();
        IniFile ini(path);
        // Load fails and every value falls back to its default. The 2000 ms bound catches a read
        // that blocks on the fifo or keeps reading /dev/zero.
        EXPECT_FALSE(ini.load());
        EXPECT_EQ(ini.value("S", "K", "default"), "default");
        EXPECT_LT(clock.elapsed(), 2000);
    }
}

// Byte-order marks are no text: one or several at the start of the file (an editor that added one on
// every save), one before the second file's first section of two joined files, one before a key. The
// sections and keys are read, and a save keeps what was read.
TEST(IniFile, ByteOrderMarksAreNoText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Database.Ini");
    // The UTF-8 byte-order mark.
    const QByteArray mark("\xEF\xBB\xBF");
    struct Case {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"none", "[Otel]\r\nk=1\r\n"},
        {"one", mark + "[Otel]\r\nk=1\r\n"},
        {"four", mark.repeated(4) + "[Otel]\r\nk=1\r\n"},
        {"joined files", "[Hotel]\r\nx=2\r\n" + mark + "[Otel]\r\nk=1\r\n"},
        {"after a line break", "\r" + mark + "[Otel] \r\nk=1\r\n"},
        {"before a key", "[Otel]\r\n" + mark + "k=1" + mark + "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        IniFile ini(path);
        ASSERT_TRUE(ini.load());
        EXPECT_TRUE(ini.sections().contains("Otel"));
        EXPECT_EQ(ini.keys("Otel"), QStringList{"k"});
        EXPECT_EQ(ini.value("Otel", "k"), "1");
        // Saving and reloading must give the same sections and key, which shows no mark was kept
        // as part of a section or key name.
        ASSERT_TRUE(ini.save());
        IniFile again(path);
        ASSERT_TRUE(again.load());
        EXPECT_EQ(again.sections(), ini.sections());
        EXPECT_EQ(again.keys("Otel"), QStringList{"k"});
        EXPECT_EQ(again.value("Otel", "k"), "1");
    }
}
