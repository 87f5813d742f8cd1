#include "cardfixture.h"
#include "childprocess.h"

#include "core/cards/keyjournal.h"
#include "core/util/programfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The simulated encoder, keeping what the key journal held while the card was being written: the
// journal as a program that stopped at that moment would have left it.
class JournalWatchingEncoder : public EncoderLibrary
{
public:
    explicit JournalWatchingEncoder(const QString &folder) : m_reader(folder) {}
    QByteArray journalDuringWrite;

    std::int32_t initializeUSB(std::uint8_t d) override { return m_reader.initializeUSB(d); }
    std::int32_t ReadCard(std::uint8_t d, char *data) override { return m_reader.ReadCard(d, data); }
    std::int32_t GuestCard(std::uint8_t d, std::int32_t coId, std::uint8_t number, std::int32_t priority,
                           std::uint8_t deadBolt, std::uint8_t publicDoor, const char *start, const char *end,
                           const char *lock, char *out) override
    {
        journalDuringWrite = fileBytes(KeyJournal::file());
        return m_reader.GuestCard(d, coId, number, priority, deadBolt, publicDoor, start, end, lock, out);
    }
    std::int32_t CardErase(std::uint8_t d, std::int32_t coId, char *out) override
    {
        return m_reader.CardErase(d, coId, out);
    }
    void Buzzer(std::uint8_t d, std::int32_t duration) override { m_reader.Buzzer(d, duration); }
    std::int16_t GetGuestLockNoByCardDataStr(std::int32_t coId, const char *data, char *out) override
    {
        return m_reader.GetGuestLockNoByCardDataStr(coId, data, out);
    }
    std::int16_t GetGuestETimeByCardDataStr(std::int32_t coId, const char *data, char *out) override
    {
        return m_reader.GetGuestETimeByCardDataStr(coId, data, out);
    }

private:
    SimulatedEncoder m_reader;
};
}   // namespace

// The key goes into the home's journal before the card is written; a journal that cannot take it
// (no plain file, a file system that refuses the write) stops the write before the card is touched.
TEST_F(CardsTest, NoCardIsWrittenWhenItsKeyCannotBeJournalled)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    const QString journal = CardOperations::unrecordedKeysFile();
    ASSERT_FALSE(ProgramFolder::ensureFolder(QStringLiteral("Actions")).isEmpty());
    struct Fault {
        const char *name;
        std::function<void()> make;
        rlim_t fileSizeLimit;   // 0: none
    };
    const Fault faults[] = {
        {"a folder in the journal's place", [&] { ASSERT_TRUE(QDir().mkpath(journal)); }, 0},
        {"a pipe in the journal's place", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(journal), 0600), 0); }, 0},
        // Files may not grow past 100 bytes: the journal's line is longer.
        {"a file system that refuses the line", [] {}, 100},
    };
    const CardWriteRequest request = oto(9001, 1);
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.name);
        f.make();
        const int rc = RunInChild([&] {
            if (f.fileSizeLimit) {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{f.fileSizeLimit, f.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            home.dialogs().clear();
            if (cards->writeGuestCard(request))
                return 1;
            return home.dialogs().texts("error").join('|').contains(
                       QStringLiteral("Anahtar Yerel Deftere Yazılamadığı İçin Kart Yazılmadı!"))
                ? 0
                : 2;
        });
        EXPECT_EQ(rc, 0) << "0: refused with the reason, 1: written, 2: refused without it";
        EXPECT_EQ(cardOnReader()->type, SimulatedCard::Blank) << "the card was not written";
        expectNothingRecorded();
        if (f.fileSizeLimit) {
            EXPECT_FALSE(QFileInfo::exists(journal)) << "nothing of the cut line is left";
        }
        QFileInfo(journal).isDir() ? QDir(journal).removeRecursively() : QFile::remove(journal);
    }
    // A journal that takes the key again: the card is written and the key recorded.
    ASSERT_TRUE(cards->writeGuestCard(request));
    EXPECT_EQ(q("SELECT COUNT(*) FROM ANAHTARLOG"), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(journal)) << "a recorded key leaves the journal";
}

// Whenever the program stopped after the card was written, its key is recorded at the next start, and
// only once: a key whose rows were committed before the program stopped is not recorded again.
TEST_F(CardsTest, AJournalledKeyIsRecordedOnceWhereverTheProgramStopped)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    auto encoder = std::make_unique<JournalWatchingEncoder>(SimulatedEncoder::defaultFolder());
    JournalWatchingEncoder *watched = encoder.get();
    CardOperations station(std::move(encoder));
    ASSERT_TRUE(station.startupCheck());
    ASSERT_TRUE(station.writeGuestCard(oto(9001, 1)));
    const QByteArray leftBehind = watched->journalDuringWrite;
    const QVector<KeyJournalLine> lines = KeyJournal::parse(leftBehind);
    ASSERT_EQ(lines.size(), 1) << leftBehind.toStdString();
    ASSERT_TRUE(lines.first().entry);
    EXPECT_FALSE(lines.first().entry->token.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(KeyJournal::file())) << "the committed key left the journal";

    // Stopped after the commit, before its line was taken out: the next start finds the line.
    writeFile(KeyJournal::file(), leftBehind);
    EXPECT_TRUE(cards->recordJournalledKeys());
    EXPECT_EQ(q("SELECT COUNT(*) FROM ANAHTARLOG"), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(KeyJournal::file()));

    // Stopped between the card and the commit: none of the key's rows are there.
    home.exec("DELETE FROM ANAHTARLOG");
    home.exec("DELETE FROM ANAHTARDEFTER");
    home.exec("UPDATE REZKISI SET MKARTNO=NULL");
    home.exec("UPDATE RES SET ANAHTAR=0");
    writeFile(KeyJournal::file(), leftBehind);
    EXPECT_TRUE(cards->recordJournalledKeys());
    EXPECT_EQ(q("SELECT KNO||'|'||ANAHTARNO||'|'||KAYITTARIH FROM ANAHTARLOG"),
              QStringLiteral("9001|0000A001|2026-03-05 14:00:00"));
    EXPECT_EQ(q("SELECT COUNT(*) FROM ANAHTARLOG"), QStringLiteral("1"));
    EXPECT_EQ(q("SELECT MKARTNO FROM REZKISI WHERE KNO=9001 AND SIRA=1"), QStringLiteral("0000A001"));
    EXPECT_EQ(q("SELECT ANAHTAR FROM RES WHERE KNO=9001"), QStringLiteral("1"));
}

// What a journal holds besides keys of this version: keys of older versions (no token) are recorded as
// before; a line cut short or unreadable is kept as it is and never run; a journal that is no plain file
// (a pipe would never end) or is huge is neither read nor removed, and costs the start nothing.
TEST_F(CardsTest, JournalLinesThatAreNoKeyAndJournalsThatAreNoFileAreKept)
{
    KeyJournalEntry older;
    older.time = QStringLiteral("01.03.2026 10:00:00");
    older.user = QStringLiteral("S");
    older.guest = QStringLiteral("9002/1");
    older.room = QStringLiteral("S101");
    older.cardNumber = QStringLiteral("0000B001");
    older.statements = QStringList{
        QStringLiteral("INSERT INTO ANAHTARLOG (KNO,ODANO,ANAHTARNO,KAYDEDEN,KAYITTARIH,VERNO) VALUES(9002,'S101',"
                       "'0000B001','S','2026-03-01 10:00:00','YENI') "),
        QStringLiteral("UPDATE REZKISI SET MKARTNO='0000B001' WHERE KNO=9002 AND SIRA=1")};
    const QByteArray unreadable = "02.03.2026 11:00:00\tS\t9001/1\t105\t0000C001\tnot base64 at all!";
    KeyJournalEntry cut = older;
    cut.token = KeyJournal::newToken();
    cut.cardNumber = QStringLiteral("0000D001");
    const QByteArray cutShort = KeyJournal::format(cut).left(60);
    // A NUL in the statements would cut them short where it stands: a line never run.
    KeyJournalEntry withNul = older;
    withNul.statements = QStringList{older.statements.first() + QChar(0) + QStringLiteral("; DELETE FROM RES")};
    const QByteArray nul = KeyJournal::format(withNul);
    ASSERT_TRUE(ProgramFolder::ensureFolder(QStringLiteral("Actions")).size() > 0);
    writeFile(KeyJournal::file(), KeyJournal::format(older) + "\n\n" + unreadable + "\n" + nul + "\n" + cutShort);
    EXPECT_FALSE(cards->recordJournalledKeys());
    EXPECT_EQ(q("SELECT ANAHTARNO FROM ANAHTARLOG"), QStringLiteral("0000B001"));
    EXPECT_EQ(q("SELECT MKARTNO FROM REZKISI WHERE KNO=9002"), QStringLiteral("0000B001"));
    EXPECT_EQ(q("SELECT COUNT(*) FROM ANAHTARLOG"), QStringLiteral("1"));
    EXPECT_EQ(fileBytes(KeyJournal::file()), unreadable + "\n" + nul + "\n" + cutShort);
    QFile::remove(KeyJournal::file());

    const QString journal = KeyJournal::file();
    struct Odd {
        const char *name;
        std::function<void()> make;
    };
    const Odd odd[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(journal), 0600), 0); }},
        {"300 MB",
         [&] {
             QFile f(journal);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(300LL * 1024 * 1024));
         }},
    };
    for (const Odd &o : odd) {
        SCOPED_TRACE(o.name);
        o.make();
        const QFileInfo before(journal);
        QElapsedTimer t;
        t.start();
        // 0: not recorded and kept; a hang or an abort ends the child.
        const int rc = RunInChild([&] { return cards->recordJournalledKeys() ? 1 : 0; });
        EXPECT_EQ(rc, 0);
        EXPECT_LT(t.elapsed(), 2000);
        const QFileInfo after(journal);
        EXPECT_TRUE(after.exists() || after.isSymLink());
        EXPECT_EQ(after.size(), before.size());
        QFile::remove(journal);
    }
}
