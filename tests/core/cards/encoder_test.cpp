/*
 * Tests the card encoders: SimulatedCard's text layout, a simulated encoder that keeps the card
 * and a serial counter as files in a folder, a vendor library loaded with dlopen, and
 * CardOperations driving that library from stored parameters. Each SimulatedEncoder test builds
 * its encoder in a fresh QTemporaryDir. The CardOperations tests set parameters and read dialogs
 * through TestHome. The vendor tests load a test library that records its last call as text, so
 * argument passing can be checked exactly.
 */
#include "childprocess.h"
#include "testhome.h"

#include "core/cards/cardoperations.h"
#include "core/cards/simulatedencoder.h"
#include "core/cards/vendorencoder.h"
#include "core/datamodule/paramstore.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <dlfcn.h>

namespace {
// Starts from a blank card with serial "00001234" and sets the type; only guest cards get a stay
// period and lock number, so other types keep the blank's defaults there.
QByteArray cardOf(SimulatedCard::Type type, std::int32_t coId, const QByteArray &lock = QByteArray())
{
    std::optional<SimulatedCard> c = SimulatedCard::blank(coId, "00001234");
    c->type = type;
    if (type == SimulatedCard::Guest) {
        c->start = "2603051400";
        c->end = "2603081200";
        c->lockNumber = lock;
    }
    return c->data();
}
}   // namespace

TEST(SimulatedCardLayout, FieldsRoundTripAndDamageIsDetected)
{
    SimulatedCard c;
    // 65540 is 0x10004, which appears in the data as the six hex characters "010004" checked
    // below.
    ASSERT_TRUE(c.setCoId(65540));
    c.type = SimulatedCard::Guest;
    c.serial = "00ABCDEF";
    c.start = "2603051400";
    c.end = "2603081200";
    c.lockNumber = "A-105";
    c.priority = 7;
    c.options = 3;
    const QByteArray data = c.data();
    EXPECT_EQ(data.size(), SimulatedCard::DataLength);
    EXPECT_EQ(data.left(14), QByteArray("55150110010004"));   // kind, type, CoID fields 010004
    EXPECT_EQ(data.mid(24, 8), QByteArray("00ABCDEF"));
    const std::optional<SimulatedCard> back = SimulatedCard::parse(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->coId(), 65540);
    EXPECT_EQ(back->lockNumber, QByteArray("A-105"));
    EXPECT_EQ(back->end, QByteArray("2603081200"));
    EXPECT_EQ(back->priority, 7);

    QByteArray flipped = data;
    // Changing one character inside otherwise valid data must make parse reject the whole card.
    flipped[40] = flipped[40] == '1' ? '2' : '1';
    EXPECT_FALSE(SimulatedCard::parse(flipped));
    // One character short of a full card is refused, as is a card whose first six characters
    // differ.
    EXPECT_FALSE(SimulatedCard::parse(data.left(127)));
    EXPECT_FALSE(SimulatedCard::parse("661501" + data.mid(6)));
    // CoIDs a card cannot carry.
    EXPECT_FALSE(c.setCoId(65536 + 16384));
    // 256 * 65536 is 0x1000000, seven hex digits, wider than the six-character CoID field.
    EXPECT_FALSE(c.setCoId(256 * 65536));
    EXPECT_FALSE(c.setCoId(-1));
}

// Table-driven: for each state of the reader, the expected return codes of read, guest write,
// erase, lock-number lookup and expiry lookup.
TEST(SimulatedEncoder, ResultsForEveryKindOfCard)
{
    QTemporaryDir dir;
    SimulatedEncoder enc(dir.path() + QStringLiteral("/Encoder"));
    const std::int32_t own = 65540;
    struct Case {
        const char *name;
        QByteArray card;   // empty: no card on the reader
        int read, write, erase, lock, expiry;
    };
    const QByteArray guest = cardOf(SimulatedCard::Guest, own, "105");
    QByteArray unknown = cardOf(SimulatedCard::Guest, own, "105");
    // The card is parsed and rewritten with type 0x55 so that its layout stays valid and only the
    // type is unknown.
    SimulatedCard u = *SimulatedCard::parse(unknown);
    u.type = 0x55;
    const std::vector<Case> cases = {
        {"no card", QByteArray(), 1, 1, 1, 1, 1},
        {"blank card", cardOf(SimulatedCard::Blank, own), 0, 0, 0, 3, 3},
        {"guest card", guest, 0, 0, 0, 0, 0},
        {"guest card without lock number", cardOf(SimulatedCard::Guest, own), 0, 0, 0, 5, 0},
        {"card of another hotel", cardOf(SimulatedCard::Guest, 0x7F0001, "105"), 0, 2, 2, 2, 2},
        {"authorisation card", cardOf(SimulatedCard::Authorisation, own), 0, 3, 3, 3, 3},
        {"unknown card type", u.data(), 0, 3, 3, 4, 4},
        {"unreadable data", "551501ZZ", 0, 5, 5, 1, 1},
        // The station would read the lock number "1" off a card whose lock number is 1, NUL, 5.
        {"lock number with a zero byte",
         cardOf(SimulatedCard::Guest, own,
                QByteArray("1\0"
                           "5",
                           3)),
         0, 5, 5, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the reader first keeps a card written by the previous case from standing in for
        // "no card".
        enc.removeCard();
        if (!c.card.isEmpty()) {
            ASSERT_TRUE(enc.placeCard(c.card));
        }
        char buffer[130] = {};
        EXPECT_EQ(enc.ReadCard(1, buffer), c.read);
        const QByteArray data = c.card;
        char out[18] = {};
        // Lock and expiry lookups take the case's data, not the reader's card, so "no card" passes
        // an empty string.
        EXPECT_EQ(enc.GetGuestLockNoByCardDataStr(own, data.constData(), out), c.lock);
        EXPECT_EQ(enc.GetGuestETimeByCardDataStr(own, data.constData(), out), c.expiry);
        char written[130] = {};
        EXPECT_EQ(enc.GuestCard(1, own, 0, 5, 0, 0, "2603051400", "2603081200", "105", written), c.write);
        // A successful write puts exactly the text returned in the buffer on the reader; a refused
        // write leaves the case's card untouched.
        if (c.write == 0) {
            EXPECT_EQ(BufferText(written, 129), enc.cardData());
        } else {
            EXPECT_EQ(enc.cardData(), c.card);
        }
        // GuestCard may have rewritten the card, so the original goes back on the reader before
        // erasing.
        if (!c.card.isEmpty())
            enc.placeCard(c.card);
        EXPECT_EQ(enc.CardErase(1, own, written), c.erase);
    }
}

TEST(SimulatedEncoder, GuestCardReadsBackAndRefusesBadArguments)
{
    QTemporaryDir dir;
    SimulatedEncoder enc(dir.path() + QStringLiteral("/Encoder"));
    // A new reader comes with a blank card of its hotel, serials counting from 1.
    ASSERT_EQ(enc.initializeUSB(1), 0);
    const std::optional<SimulatedCard> blank = SimulatedCard::parse(enc.cardData());
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->coId(), SimulatedCard::DefaultHotelCoId);
    EXPECT_EQ(blank->serial, QByteArray("00000001"));
    // The blank card used serial 1, so the counter now hands out 2.
    EXPECT_EQ(enc.nextSerial(), QByteArray("00000002"));

    char out[130] = {};
    struct Bad {
        const char *start, *end, *lock;
    };
    // Bad arguments: a nine-digit start, month 13 in the end time, letters in the end time, and a
    // 17-character lock number; each returns 4 and leaves the blank card as it was.
    for (const Bad &b : {Bad{"260305140", "2603081200", "1"}, Bad{"2603051400", "2613081200", "1"},
                         Bad{"2603051400", "26030812AA", "1"}, Bad{"2603051400", "2603081200", "12345678901234567"}}) {
        EXPECT_EQ(enc.GuestCard(1, 65540, 0, 5, 0, 0, b.start, b.end, b.lock, out), 4) << b.start << ' ' << b.end;
        EXPECT_EQ(enc.cardData(), blank->data());
    }
    // Sixteen characters is accepted, so together with the case above the lock number limit is 16.
    ASSERT_EQ(enc.GuestCard(1, 65540, 9, 7, 1, 1, "2603051400", "2603081200", "1234567890123456", out), 0);
    char lock[18] = {};
    char expiry[18] = {};
    const QByteArray data = enc.cardData();
    ASSERT_EQ(enc.GetGuestLockNoByCardDataStr(65540, data.constData(), lock), 0);
    EXPECT_EQ(BufferText(lock, 17), QByteArray("1234567890123456"));
    ASSERT_EQ(enc.GetGuestETimeByCardDataStr(65540, data.constData(), expiry), 0);
    EXPECT_EQ(BufferText(expiry, 17), QByteArray("2603081200"));
    // A full 129-character card fills the buffer with no NUL.
    char full[129];
    std::memset(full, 0, sizeof full);
    // The card is longer than 129 characters; ReadCard copies only the first 129, so the last byte
    // of the buffer holds card text.
    enc.placeCard("551501" + QByteArray(140, '0'));
    ASSERT_EQ(enc.ReadCard(1, full), 0);
    EXPECT_NE(full[128], '\0');

    // Each buzz is counted and logged, and every log entry ends with the duration passed.
    enc.Buzzer(1, 20);
    enc.Buzzer(1, 20);
    EXPECT_EQ(enc.buzzCount(), 2);
    EXPECT_EQ(enc.buzzerLog().size(), 2);
    EXPECT_TRUE(enc.buzzerLog().first().endsWith(QStringLiteral(" 20")));
}

TEST(VendorEncoder, ArgumentsArriveInPlaceAndWidth)
{
    QString error;
    std::unique_ptr<VendorEncoderLibrary> lib =
        VendorEncoderLibrary::load(QStringLiteral(KARTBAS_TEST_ENCODER), &error);
    ASSERT_TRUE(lib) << error.toStdString();
    // RTLD_NOLOAD returns a handle only to the library already loaded by
    // VendorEncoderLibrary::load, without loading it again; the dlclose at the end drops just this
    // extra reference.
    void *handle = dlopen(KARTBAS_TEST_ENCODER, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(handle);
    const auto lastCall = reinterpret_cast<const char *(*)()>(dlsym(handle, "testencoder_last_call"));
    ASSERT_TRUE(lastCall);

    char buffer[130] = {};
    // The test library answers 7 here, which the CardOperations test below shows as the failed USB
    // connection.
    EXPECT_EQ(lib->initializeUSB(1), 7);
    EXPECT_STREQ(lastCall(), "initializeUSB 1");
    EXPECT_EQ(lib->GuestCard(1, 65540, 44, 7, 1, 0, "2603051400", "2603081200", "105", buffer), 0);
    EXPECT_STREQ(lastCall(), "GuestCard 1 65540 44 7 1 0 2603051400 2603081200 105");
    // Negative numbers, 255 and an empty lock number must reach the library unchanged, with no
    // narrowing or skipped argument.
    EXPECT_EQ(lib->GuestCard(1, -2, 255, -1, 0, 1, "a", "b", "", buffer), 0);
    EXPECT_STREQ(lastCall(), "GuestCard 1 -2 255 -1 0 1 a b ");
    EXPECT_EQ(lib->CardErase(1, 123456, buffer), 3);
    EXPECT_STREQ(lastCall(), "CardErase 1 123456");
    lib->Buzzer(1, 20);
    EXPECT_STREQ(lastCall(), "Buzzer 1 20");
    char out[18] = {};
    EXPECT_EQ(lib->GetGuestETimeByCardDataStr(65540, "551501AB", out), 0);
    // The test library reports the length of the card string it received, 8 for "551501AB".
    EXPECT_STREQ(lastCall(), "GetGuestETimeByCardDataStr 65540 8");
    dlclose(handle);
}

TEST(VendorEncoder, CardOperationsOnTheVendorLibrary)
{
    TestHome home;
    WriteComputerParam(QStringLiteral("KapiKart"), QStringLiteral("Encoder Kutuphanesi"),
                       QStringLiteral(KARTBAS_TEST_ENCODER));
    // The CoID the card operations pass to every library call.
    WriteParam(QStringLiteral("KapiKart"), QStringLiteral("SomKart CoID"), QStringLiteral("65540"));
    CardOperations cards;
    ASSERT_TRUE(cards.library()) << cards.libraryError().toStdString();
    // A failed initialisation is shown and the read goes on; the full buffer is read as 129 characters,
    // the 17 characters of the lock number without their NUL.
    home.dialogs().queueAnswer(true);
    EXPECT_FALSE(cards.eraseCard());
    // The box at index 1 is the failed initialisation; the last box is the erase failure with the
    // library's code 3.
    EXPECT_EQ(home.dialogs().boxes().at(1).caption, QStringLiteral(" Not : "));
    EXPECT_EQ(home.dialogs().boxes().at(1).text, QStringLiteral("USB ye Bağlanamadı! \n7"));
    // 6 + 123 = 129 characters, the full buffer the test library fills.
    EXPECT_EQ(cards.cardData(), QByteArray("551501") + QByteArray(123, 'A'));
    EXPECT_EQ(home.dialogs().boxes().last().text, QStringLiteral("Erase Card Failure\n3"));
    home.dialogs().clear();
    // A 17-character lock number in the room table lets the dialog show the lock number read off
    // the card in full.
    home.exec("UPDATE KAPIKILITODALAR SET LOCKNO='12345678901234567' WHERE ODANO='101'");
    EXPECT_TRUE(cards.readCardDetails());
    // The card's end time "2603081200" is read as YYMMDDhhmm: 26, 03, 08, 12, 00 gives 08.03.2026
    // 12:00.
    EXPECT_EQ(home.dialogs().boxes().last().text,
              QStringLiteral(" Kart No: AAAAAAAA\n Oda No : 101\n Lock Code : 12345678901234567\n"
                             " Son Kullanım Tarihi : \n 08.03.2026 12:00"));
}

TEST(VendorEncoder, UnusableLibrariesAreNamed)
{
    TestHome home;
    QTemporaryDir dir;
    const QString shared = dir.path() + QStringLiteral("/libshared.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KARTBAS_TEST_ENCODER), shared));
    // Group write permission on the copy is what makes the loader refuse it in the third case.
    QFile::setPermissions(shared, QFile::permissions(shared) | QFileDevice::WriteGroup);
    struct Case {
        QString path;
        QString message;
    };
    // Three ways to fail: a library without a Buzzer symbol, a path with no file, and a file
    // others may write.
    const Case cases[] = {
        {QStringLiteral(KARTBAS_TEST_ENCODER_NOBUZZER),
         QStringLiteral("Encoder kütüphanesinde Buzzer fonksiyonu bulunamadı: ")
             + QStringLiteral(KARTBAS_TEST_ENCODER_NOBUZZER)},
        {dir.path() + QStringLiteral("/libyok.so"),
         QStringLiteral("Encoder kütüphanesi yüklenemedi: ") + dir.path()
             + QStringLiteral("/libyok.so (dosya bulunamadı)")},
        {shared,
         QStringLiteral("Encoder kütüphanesi yüklenemedi: ") + shared
             + QStringLiteral(" (dosyaya başkaları da yazabiliyor)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        WriteComputerParam(QStringLiteral("KapiKart"), QStringLiteral("Encoder Kutuphanesi"), c.path);
        CardOperations cards;
        EXPECT_FALSE(cards.library());
        EXPECT_EQ(cards.libraryError(), c.message);
        home.dialogs().clear();
        // Without a library every card operation fails and shows exactly the load error, once, as
        // an error dialog.
        EXPECT_FALSE(cards.readCardDetails());
        EXPECT_EQ(home.dialogs().texts(QStringLiteral("error")), QStringList{c.message});
    }
}

// The library is loaded from the file that was checked: through a link it is the link's target, and
// a folder on the way that others may change (where a link could be switched) refuses it.
TEST(VendorEncoder, OnlyAFileInFoldersOthersCannotChangeIsLoaded)
{
    TestHome home;
    QTemporaryDir dir;
    const QString own = dir.path() + QStringLiteral("/own");
    const QString open = dir.path() + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkpath(own) && QDir().mkpath(open));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KARTBAS_TEST_ENCODER), own + QStringLiteral("/libenc.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KARTBAS_TEST_ENCODER), open + QStringLiteral("/libenc.so")));
    // current.so is a link to libenc.so in the same private folder, so the file that is checked is
    // the link's target.
    ASSERT_TRUE(QFile::link(own + QStringLiteral("/libenc.so"), own + QStringLiteral("/current.so")));
    // Mode 0777 lets anyone change the folder, so a library inside it is refused even though the
    // file itself is a plain copy.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    QString error;
    EXPECT_TRUE(VendorEncoderLibrary::load(own + QStringLiteral("/current.so"), &error)) << error.toStdString();
    EXPECT_FALSE(VendorEncoderLibrary::load(open + QStringLiteral("/libenc.so"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("bulunduğu klasörü başkaları da değiştirebiliyor")))
        << error.toStdString();
}

// A pipe, a device or a huge file in the card's place is no card, and reading it returns at once.
TEST(SimulatedEncoder, OnlyAPlainSmallFileIsACard)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Encoder");
    SimulatedEncoder enc(folder);
    ASSERT_EQ(enc.initializeUSB(1), 0);
    const QString card = folder + QStringLiteral("/Card.txt");
    struct Case {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(card).constData(), 0600), 0); }},
        {"device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), card)); }},
        {"huge file",
         [&] {
             QFile f(card);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // 1 MB of '5' characters, far larger than any card.
             f.write(QByteArray(1024 * 1024, '5'));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's fifo, link or file before making the next one.
        QFile::remove(card);
        c.make();
        QElapsedTimer clock;
        clock.start();
        char buffer[130] = {};
        // Opening a fifo for reading blocks until a writer appears, so the time limit shows the
        // encoder never opened it.
        EXPECT_NE(enc.ReadCard(1, buffer), 0);
        EXPECT_TRUE(enc.cardData().isEmpty());
        EXPECT_LT(clock.elapsed(), 1000);
    }
    QFile::remove(card);
}

// The serial file is read like the card: a pipe in its place would hang every new blank card, a huge file
// would take seconds; neither is read or replaced, and the reason is given.
TEST(SimulatedEncoder, ASerialFileThatIsNoPlainFileOfASaneSizeIsRefused)
{
    QTemporaryDir dir;
    SimulatedEncoder enc(dir.path() + QStringLiteral("/Encoder"));
    ASSERT_EQ(enc.initializeUSB(1), 0);
    const QString serial = enc.folder() + QStringLiteral("Serial.txt");
    struct Odd {
        const char *name;
        std::function<void()> make;
    };
    const Odd odd[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(serial), 0600), 0); }},
        {"300 MB",
         [&] {
             QFile f(serial);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // A 300 MB file whose contents never need to be read for the test.
             ASSERT_TRUE(f.resize(300LL * 1024 * 1024));
         }},
    };
    for (const Odd &o : odd) {
        SCOPED_TRACE(o.name);
        QFile::remove(serial);
        o.make();
        // Kept to show afterwards that the refused file was neither replaced nor changed in size.
        const QFileInfo before(serial);
        // 0: refused with a reason; a hang ends the child.
        const int rc = RunInChild(
            [&] {
                // The child runs on a forked copy of enc, so whatever nextSerial changes there
                // never reaches the parent's encoder.
                QString error;
                // The child returns 0 only if no serial came back and the error names Serial.txt.
                return enc.nextSerial(&error).isEmpty() && error.contains(QStringLiteral("Serial.txt")) ? 0 : 1;
            },
            5);
        EXPECT_EQ(rc, 0);
        const QFileInfo after(serial);
        // The pipe must still be no plain file, and the large file must keep its size.
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
    }
    // With the file gone the counter starts again at 1.
    QFile::remove(serial);
    EXPECT_EQ(enc.nextSerial(), QByteArray("00000001")) << "a reader whose serial file was taken away counts anew";
}
