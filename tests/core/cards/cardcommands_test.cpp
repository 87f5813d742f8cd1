/*
 * Runs the kartbasctl program end to end, each test on a fresh temporary home. Each test runs
 * init, puts cards on the simulated encoder with the encoder subcommands, and runs card commands
 * as a user. It then checks both the printed text and the rows the runs left in the home's SQLite
 * database. Shell owns the temporary home and starts the program against it with --home. It also
 * keeps one extra connection on the same database file, so the test can read and change tables
 * between runs and see what each finished run committed.
 */
#include "testhome.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
// Owns one temporary home for one test. The directory goes when Shell goes, after the destructor
// has closed the named connection that scalar may have opened on the database inside it.
class Shell
{
public:
    Shell() { EnsureCoreApplication(); }
    // Runs before the member QTemporaryDir is destroyed, so the SQLite connection on the home's
    // file is closed and unregistered while the file still exists; removing it also frees the name
    // "shell-test" for the next test's Shell.
    ~Shell()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    CtlResult run(const QStringList &args) const
    {
        // Every run names this test's home first, so the program works only on the temporary
        // directory.
        return RunCtl(QStringList{QStringLiteral("--home"), m_dir.path()} + args);
    }
    // The same where no file may grow past "kilobytes" (ulimit -f).
    CtlResult runLimited(int kilobytes, const QStringList &args) const
    {
        QProcess p;
        // bash sets the file-size limit in kilobytes, then exec replaces bash with the program.
        // "$0" takes the program path, which follows the script as its first extra argument, and
        // "$@" takes the home and the arguments, so they reach the program unchanged. The limit
        // then applies to every file the program writes, the database and its WAL included.
        p.start(QStringLiteral("/bin/bash"),
                QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -f %1 && exec \"$0\" \"$@\"").arg(kilobytes),
                            QStringLiteral(KARTBAS_CTL_PATH), QStringLiteral("--home"), m_dir.path()}
                    + args);
        CtlResult r;
        // A run that hangs for a minute is killed and waited for, so no process outlives the test;
        // the returned CtlResult then holds only its defaults.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // A run ended by a signal reads as -1, so an exit code of 1 shows the program ended on its
        // own.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }
    // A value straight from the home's database file.
    QString scalar(const QString &sql)
    {
        // Opened on first use and kept for later calls; the tests call scalar only after init has
        // made the database file.
        if (!QSqlDatabase::contains(m_name)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(m_dir.path() + QStringLiteral("/DB/KORVANE.sqlite"));
            db.open();
        }
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString();
            return QString();
        }
        return q.next() ? q.value(0).toString() : QString();
    }

private:
    QTemporaryDir m_dir;
    QString m_name = QStringLiteral("shell-test");
};

// Takes the card data that place-card prints after the first ": " and returns its characters 25 to
// 32, the card number; for the first blank card of a home the test expects "00000001".
QString cardNumberOf(const QString &placedOutput)
{
    const QString data = placedOutput.section(QStringLiteral(": "), 1).trimmed();
    return data.mid(24, 8);
}
}   // namespace

TEST(CardCommands, WriteAndReadADemoGuestFromTheShell)
{
    Shell shell;
    ASSERT_EQ(shell.run({"init"}).exitCode, 0);
    // The first in-house guest of the demo hotel.
    const QString guest = shell.scalar("SELECT R.KNO||' '||K.SIRA||' '||R.ODANO||' '||R.COUTTARIHI||' '||R.COSAATI "
                                       "FROM REZKISI K JOIN RES R ON R.KNO=K.KNO "
                                       "WHERE R.DURUM='I' ORDER BY R.KNO,K.SIRA LIMIT 1");
    // Six parts because COUTTARIHI holds a date and a time separated by a space: KNO, SIRA, ODANO,
    // the departure date, its time, then COSAATI.
    const QStringList g = guest.split(' ');
    ASSERT_EQ(g.size(), 6) << guest.toStdString();
    const QString kno = g[0], sira = g[1], room = g[2];
    const QDate departure = QDate::fromString(g[3], QStringLiteral("yyyy-MM-dd"));

    const CtlResult placed = shell.run({"encoder", "place-card", "--blank"});
    ASSERT_EQ(placed.exitCode, 0) << placed.err.toStdString();
    const QString number = cardNumberOf(placed.out);
    EXPECT_EQ(number, QStringLiteral("00000001"));

    // Signed in as S with no password given; the password test relies on the first sign-in making
    // user S.
    const CtlResult written = shell.run({"--user", "S", "card", "write", "--kno", kno, "--sira", sira});
    ASSERT_EQ(written.exitCode, 0) << written.out.toStdString() << written.err.toStdString();
    EXPECT_TRUE(written.out.contains(QStringLiteral("Kart Kullanıma Hazır!")));
    EXPECT_TRUE(written.out.contains(QStringLiteral("card number 00000001, keys of the reservation 1")));

    // The read gives the user code in lower case and is still expected to succeed.
    const CtlResult read = shell.run({"--user", "s", "card", "read"});
    ASSERT_EQ(read.exitCode, 0) << read.out.toStdString();
    EXPECT_TRUE(read.out.contains(QStringLiteral(" Kart No: ") + number + QLatin1Char('\n'))) << read.out.toStdString();
    EXPECT_TRUE(read.out.contains(QStringLiteral(" Oda No : ") + room + QLatin1Char('\n')));
    EXPECT_TRUE(read.out.contains(QStringLiteral(" Lock Code : ") + room + QLatin1Char('\n')));
    // The expiry shown is the departure date, written as dd.MM.yyyy, followed by 12:00.
    EXPECT_TRUE(read.out.contains(QStringLiteral(" Son Kullanım Tarihi : \n ")
                                  + departure.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 12:00")));

    // scalar shows only the first row; the count taken after the refusals confirms it is the only
    // one.
    EXPECT_EQ(shell.scalar("SELECT KNO||'/'||ODANO||'/'||ANAHTARNO||'/'||KAYDEDEN||'/'||VERNO FROM ANAHTARLOG"),
              kno + QLatin1Char('/') + room + QStringLiteral("/00000001/S/YENI"));
    EXPECT_EQ(shell.scalar("SELECT MKARTNO FROM REZKISI WHERE KNO=" + kno + " AND SIRA=" + sira), number);
    EXPECT_EQ(shell.scalar("SELECT ANAHTAR FROM RES WHERE KNO=" + kno), QStringLiteral("1"));

    // Refusals end non-zero and change nothing.
    struct Refusal {
        QStringList args;
        QString shown;
    };
    // An empty shown text matches any output, so the last two cases check only the exit code.
    const Refusal refusals[] = {
        {{"--user", "S", "--password", "X", "card", "read"}, QStringLiteral("Wrong User Password !")},
        {{"card", "read"}, QStringLiteral("Kullanıcı Kodunu Giriniz")},
        {{"--user", "S", "card", "erase"}, QStringLiteral("Kapı Kartı Silinecek?")},
        {{"--user", "S", "card", "write", "--kno", "999999", "--sira", "1"}, QString()},
        {{"--user", "S", "card", "write", "--manual", "--room", "101", "--from", "2613011200", "--to", "2603021200"},
         QString()},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        const CtlResult res = shell.run(r.args);
        EXPECT_NE(res.exitCode, 0);
        EXPECT_TRUE(res.out.contains(r.shown)) << res.out.toStdString();
    }
    // A card of another hotel: the encoder refuses the write, and the program prints the failure
    // with its number.
    ASSERT_EQ(shell.run({"encoder", "place-card", "--foreign"}).exitCode, 0);
    const CtlResult foreign = shell.run({"--user", "S", "card", "write", "--kno", kno, "--sira", sira});
    EXPECT_NE(foreign.exitCode, 0);
    EXPECT_TRUE(foreign.out.contains(QStringLiteral("Call Function Failure\n2"))) << foreign.out.toStdString();
    // With no card on the encoder, the read fails with its own failure text and number.
    ASSERT_EQ(shell.run({"encoder", "remove-card"}).exitCode, 0);
    const CtlResult none = shell.run({"--user", "S", "card", "read"});
    EXPECT_NE(none.exitCode, 0);
    EXPECT_TRUE(none.out.contains(QStringLiteral("Read Card Failure\n1")));
    // Still one key log row and one key: none of the refusals or failures above recorded anything.
    EXPECT_EQ(shell.scalar("SELECT COUNT(*) FROM ANAHTARLOG"), QStringLiteral("1"));
    EXPECT_EQ(shell.scalar("SELECT ANAHTAR FROM RES WHERE KNO=" + kno), QStringLiteral("1"));
}

TEST(CardCommands, AuthorisationCardAndErase)
{
    Shell shell;
    ASSERT_EQ(shell.run({"init"}).exitCode, 0);
    // An authorisation card carrying CoID 131363; the authorise command is expected to store that
    // CoID under "SomKart CoID" in CONFIG.
    ASSERT_EQ(shell.run({"encoder", "place-card", "--authorisation", "131363"}).exitCode, 0);
    const CtlResult authorised = shell.run({"--user", "S", "card", "authorise"});
    EXPECT_EQ(authorised.exitCode, 0) << authorised.out.toStdString();
    EXPECT_TRUE(authorised.out.contains(QStringLiteral("Yetkilendirme Kartı Sisteme Tanımlandı!")));
    EXPECT_EQ(shell.scalar("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='SomKart CoID'"), QStringLiteral("131363"));

    // The hotel's blank cards now carry the new CoID; a card typed in by hand needs the manual card
    // password once one is set; a written card is erased again.
    ASSERT_EQ(shell.run({"encoder", "place-card", "--blank"}).exitCode, 0);
    // Sets a manual card password straight in CONFIG through the test's connection; scalar returns
    // nothing for an INSERT.
    shell.scalar("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES ('HOTEL','Sistem','Manuel Kart "
                 "Sifresi','M1')");
    // A manual write for room S101 between two typed times; the show output below expects lock
    // number 101.
    const QStringList manual = {"--user", "S",      "card",       "write", "--manual",  "--room",
                                "S101",   "--from", "2603051400", "--to",  "2603061200"};
    const CtlResult refused = shell.run(manual);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.out.contains(QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")));
    // The refused write left the card blank.
    EXPECT_TRUE(shell.run({"encoder", "show"}).out.contains(QStringLiteral("Kind: blank")));
    ASSERT_EQ(shell.run(manual + QStringList{"--manual-password", "M1"}).exitCode, 0);
    const CtlResult shown = shell.run({"encoder", "show"});
    EXPECT_TRUE(shown.out.contains(QStringLiteral("Kind: guest, hotel CoID 131363"))) << shown.out.toStdString();
    EXPECT_TRUE(shown.out.contains(QStringLiteral("lock number 101")));
    // --yes answers the erase question, so no prompt stops the command.
    const CtlResult erased = shell.run({"--user", "S", "--yes", "card", "erase"});
    EXPECT_EQ(erased.exitCode, 0) << erased.out.toStdString();
    EXPECT_TRUE(erased.out.contains(QStringLiteral("Kart Silindi!")));
    EXPECT_TRUE(shell.run({"encoder", "show"}).out.contains(QStringLiteral("Kind: blank")));
    // The manual write's log row has no reservation number and keeps the room as typed, with its
    // S.
    EXPECT_EQ(shell.scalar("SELECT IFNULL(KNO,'null')||'/'||ODANO FROM ANAHTARLOG"), QStringLiteral("null/S101"));
}

// Passwords reach kartbasctl from a file or the environment (the command line is readable by every
// user); the old options still work, with a warning.
TEST(CardCommands, PasswordsFromAFileOrTheEnvironment)
{
    Shell shell;
    ASSERT_EQ(shell.run({"init"}).exitCode, 0);
    const QString kno = shell.scalar("SELECT KNO FROM REZKISI ORDER BY KNO LIMIT 1");
    // A command that succeeds once signed in: forgetting a card number the guest does not have.
    const QStringList command = {"card", "clear-number", "--kno", kno, "--sira", "1"};
    ASSERT_EQ(shell.run(QStringList{"--user", "S"} + command).exitCode, 0) << "the first sign-in makes user S";
    // The stored password is upper case, while every case expected to sign in gives lower-case
    // "gizli", so these cases need the program to match the two.
    shell.scalar("UPDATE [USER] SET SIFRESI='GIZLI' WHERE KODU='S'");
    QTemporaryDir dir;
    QFile file(dir.filePath("pw"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The trailing newline stays in the file, and the file case still expects a sign-in with it.
    file.write("gizli\n");
    file.close();
    struct Case {
        const char *name;
        QStringList args;
        const char *environment;
        bool signsIn;
        bool warns;
    } cases[] = {
        {"file", {"--user", "S", "--password-file", dir.filePath("pw")}, nullptr, true, false},
        {"environment", {"--user", "S"}, "gizli", true, false},
        {"old option", {"--user", "S", "--password", "gizli"}, nullptr, true, true},
        {"the file before the environment",
         {"--user", "S", "--password-file", dir.filePath("pw")},
         "yanlis",
         true,
         false},
        {"wrong password", {"--user", "S"}, "yanlis", false, false},
        {"missing file", {"--user", "S", "--password-file", dir.filePath("none")}, nullptr, false, false},
        {"nothing given", {"--user", "S"}, nullptr, false, false},
    };
    // Each case sets or clears KARTBAS_PASSWORD in this process before its run, and relies on the
    // started program seeing this process's environment.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.environment)
            qputenv("KARTBAS_PASSWORD", c.environment);
        else
            qunsetenv("KARTBAS_PASSWORD");
        const CtlResult r = shell.run(c.args + command);
        // Sign-in success is judged by the exit code alone, since the command itself succeeds for
        // any signed-in user.
        EXPECT_EQ(r.exitCode == 0, c.signsIn) << (r.out + r.err).toStdString();
        // Only the old --password option is expected to print the warning, on standard error.
        EXPECT_EQ(r.err.contains("readable by every user"), c.warns) << r.err.toStdString();
    }
    // Cleared so no value set here reaches later tests.
    qunsetenv("KARTBAS_PASSWORD");
}

// A file system that refuses the commit after the card was written (a file size limit here, a full disk
// at a hotel) does not kill the program: the key waits in the home's journal, the program says so, and
// the next start records it, once.
TEST(CardCommands, AKeyWhoseCommitFailsIsRecordedOnceAtTheNextStart)
{
    Shell shell;
    ASSERT_EQ(shell.run({"init"}).exitCode, 0);
    // The first two in-house guests, as "KNO SIRA" pairs joined by commas.
    const QStringList guests =
        shell
            .scalar("SELECT group_concat(KNO||' '||SIRA, ',') FROM (SELECT R.KNO, K.SIRA FROM REZKISI K JOIN RES R "
                    "ON R.KNO=K.KNO WHERE R.DURUM='I' ORDER BY R.KNO,K.SIRA LIMIT 2)")
            .split(',');
    ASSERT_EQ(guests.size(), 2);
    // Builds the write command for one "KNO SIRA" pair.
    const auto write = [](const QString &guest) {
        return QStringList{
            "--user", "S", "card", "write", "--kno", guest.section(' ', 0, 0), "--sira", guest.section(' ', 1, 1)};
    };
    // A first card makes the settings' rows, so that the limited run writes little before its key.
    ASSERT_EQ(shell.run({"encoder", "place-card", "--blank"}).exitCode, 0);
    ASSERT_EQ(shell.run(write(guests.at(0))).exitCode, 0);
    ASSERT_EQ(shell.run({"encoder", "place-card", "--blank"}).exitCode, 0);
    // What a run writes to the database before it gets to the key (the start-up work of a card command):
    // the limit lets that pass, and stops the key's commit.
    shell.scalar("PRAGMA wal_checkpoint(TRUNCATE)");
    // The WAL was emptied just before, so its size after this run is what a card command writes at
    // start-up. The run itself reads the blank card and is refused, which leaves that card blank
    // for the limited write.
    shell.run({"--user", "S", "card", "read"});   // a blank card: read, then refused as no guest card
    const qint64 startUp = QFileInfo(shell.file("DB/KORVANE.sqlite-wal")).size();
    // Emptied again, so the limited run starts from an empty WAL just as the measured run did.
    shell.scalar("PRAGMA wal_checkpoint(TRUNCATE)");

    // The limit is the start-up size plus 10 KB, rounded down to whole kilobytes. For example, a
    // 30000-byte start-up gives (30000 + 10240) / 1024 = 39.
    const CtlResult limited = shell.runLimited(int((startUp + 10 * 1024) / 1024), write(guests.at(1)));
    // Exit code 1 rather than -1: the program survived the refused commit and ended on its own.
    EXPECT_EQ(limited.exitCode, 1) << limited.out.toStdString() << limited.err.toStdString();
    EXPECT_TRUE(limited.out.contains(QStringLiteral("Kart Yazıldı Fakat Anahtar Kaydedilemedi! Anahtar yerel deftere "
                                                    "yazıldı")))
        << limited.out.toStdString();
    // The card on the encoder was written even though its key was not recorded.
    EXPECT_TRUE(shell.run({"encoder", "show"}).out.contains(QStringLiteral("Kind: guest")));
    EXPECT_EQ(shell.scalar("SELECT COUNT(*) FROM ANAHTARLOG WHERE ANAHTARNO='00000002'"), QStringLiteral("0"));
    // The key waits in Actions/KayitsizAnahtarlar.log under the home.
    EXPECT_TRUE(QFileInfo(shell.file("Actions/KayitsizAnahtarlar.log")).size() > 0);

    // Two starts later the key is there once.
    for (int start = 0; start < 2; ++start)
        EXPECT_EQ(shell.run({"--user", "S", "card", "read"}).exitCode, 0);
    // Two starts yet one row: the key is recorded once, and the journal, gone afterwards, is not
    // replayed.
    EXPECT_EQ(shell.scalar("SELECT COUNT(*) FROM ANAHTARLOG WHERE ANAHTARNO='00000002'"), QStringLiteral("1"));
    EXPECT_EQ(shell.scalar("SELECT MKARTNO FROM REZKISI WHERE KNO=" + guests.at(1).section(' ', 0, 0)
                           + " AND SIRA=" + guests.at(1).section(' ', 1, 1)),
              QStringLiteral("00000002"));
    EXPECT_FALSE(QFileInfo::exists(shell.file("Actions/KayitsizAnahtarlar.log")));
}
