/*
 * Tests CardOperations writing guest and manual cards on the CardsTest fixture's simulated
 * encoder. writeGuestCard reads the card on the reader and works out the start, end, lock number
 * and card number from the guest row and the KapiKart settings. It then writes the card and
 * records the key in ANAHTARLOG, the guest's MKARTNO and the reservation's key count. The tests
 * cover each of these values and the settings that change them. They also cover refusals that must
 * leave the card and the tables untouched, and database failures before and after the card is
 * written. Each test first places a blank card and runs startupCheck.
 */
#include "cardfixture.h"

#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/security/passwords.h"
#include "core/util/clock.h"
#include "core/util/inifile.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

TEST_F(CardsTest, GuestCardWrittenAndKeyRecorded)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    setting("SomKart Card Number", "300");   // only the low 8 bits go to the encoder: 44
    CardWriteRequest r = oto(9001, 1);
    r.priority = 7;
    // deadBolt makes the card's options 1, and the priority goes to the card as given.
    r.deadBolt = true;
    home.dialogs().clear();
    // Cursor changes add up across the test, so only the two after this point are compared: an
    // hourglass during the write, then the arrow.
    const int cursorsBefore = home.dialogs().cursors().size();
    const CardOutcome written = cards->writeGuestCard(r);
    ASSERT_TRUE(written);

    // The ready note is the only box on success; boxes() leaves out status messages.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("captioned-info|Not: |Kart Kullanıma Hazır!")});
    EXPECT_EQ(home.dialogs().cursors().mid(cursorsBefore, 2),
              (QVector<UserDialogs::Cursor>{UserDialogs::Cursor::HourGlass, UserDialogs::Cursor::Arrow}));
    const std::optional<SimulatedCard> c = cardOnReader();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, SimulatedCard::Guest);
    // Start: the server's date as of half an hour ago with the arrival time; end: the departure.
    EXPECT_EQ(c->start, QByteArray("2603051400"));
    EXPECT_EQ(c->end, QByteArray("2603081200"));
    EXPECT_EQ(c->lockNumber, QByteArray("105"));
    EXPECT_EQ(c->priority, 7);
    EXPECT_EQ(c->options, 1);
    EXPECT_EQ(c->cardNumber, 44);
    EXPECT_EQ(reader->buzzCount(), 2);   // start-up check and write

    // COUTSAAT holds only the check-out time, on the date 1899-12-30. KAYITTARIH is the fixed
    // current time of the test home, and VERNO is YENI for a new key.
    EXPECT_EQ(
        q("SELECT "
          "KNO||'|'||ODANO||'|'||COUTTARIH||'|'||COUTSAAT||'|'||ANAHTARNO||'|'||KAYDEDEN||'|'||KAYITTARIH||'|'||VERNO "
          "FROM ANAHTARLOG"),
        QStringLiteral("9001|105|2026-03-08 00:00:00|1899-12-30 12:00:00|0000A001|S|2026-03-05 14:00:00|YENI"));
    EXPECT_EQ(q("SELECT MKARTNO FROM REZKISI WHERE KNO=9001 AND SIRA=1"), QStringLiteral("0000A001"));
    // Only the guest whose card was written gets the number; the other guest of the same
    // reservation keeps NULL.
    EXPECT_EQ(q("SELECT IFNULL(MKARTNO,'null') FROM REZKISI WHERE KNO=9001 AND SIRA=2"), QStringLiteral("null"));
    EXPECT_EQ(q("SELECT ANAHTAR FROM RES WHERE KNO=9001"), QStringLiteral("1"));
    EXPECT_EQ(written.list, GuestListAfter::Reopen) << "the list is read again";
    EXPECT_TRUE(cards->ready());

    // The card data read before writing goes to Actions/KartOku.log as one entry in section Liste.
    IniFile log(home.file("Actions/KartOku.log"));
    ASSERT_TRUE(log.load());
    const QStringList keys = log.keys(QStringLiteral("Liste"));
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(log.value(QStringLiteral("Liste"), keys.first()),
              QStringLiteral("Yazmak İçin Okunan Kart No: ") + QString::fromLatin1(card(SimulatedCard::Blank)));
}

TEST_F(CardsTest, KeyCountCountsDistinctCardNumbers)
{
    place(card(SimulatedCard::Blank, SimulatedCard::DefaultHotelCoId, "0000B001"));
    ASSERT_TRUE(cards->startupCheck());
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));   // the same card again
    // Two log rows but one key: ANAHTAR counts the reservation's distinct card numbers, not its
    // writes.
    EXPECT_EQ(q("SELECT COUNT(*) FROM ANAHTARLOG WHERE KNO=9001"), QStringLiteral("2"));
    EXPECT_EQ(q("SELECT ANAHTAR FROM RES WHERE KNO=9001"), QStringLiteral("1"));
    place(card(SimulatedCard::Blank, SimulatedCard::DefaultHotelCoId, "0000B002"));
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 2)));   // a new card for the second guest
    // A second card, 0000B002, raises the count to 2, while reservation 9002 stays at 0.
    EXPECT_EQ(q("SELECT ANAHTAR FROM RES WHERE KNO=9001"), QStringLiteral("2"));
    EXPECT_EQ(q("SELECT ANAHTAR FROM RES WHERE KNO=9002"), QStringLiteral("0"));
}

TEST_F(CardsTest, StartPositionSettingPicksTheLoggedNumber)
{
    place(card(SimulatedCard::Blank, SimulatedCard::DefaultHotelCoId, "0000C001"));
    ASSERT_TRUE(cards->startupCheck());
    // With index 10 the card number comes from characters 10 to 17 instead of 25 to 32.
    setting("Kart Baslangic Indexi", "10");
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));
    const QByteArray data = reader->cardData();
    // Logged and recorded: characters 10-17 of the card data read before the write.
    const QString expected =
        QString::fromLatin1(card(SimulatedCard::Blank, SimulatedCard::DefaultHotelCoId, "0000C001").mid(9, 8));
    EXPECT_EQ(q("SELECT ANAHTARNO FROM ANAHTARLOG"), expected);
    EXPECT_EQ(q("SELECT MKARTNO FROM REZKISI WHERE KNO=9001 AND SIRA=1"), expected);
    // The card read still shows characters 25-32.
    home.dialogs().clear();
    ASSERT_TRUE(cards->readCardDetails());
    EXPECT_TRUE(home.dialogs().boxes().first().text.startsWith(QStringLiteral(" Kart No: 0000C001\n")));
    // The written card's characters 25 to 32 differ from what was recorded, so the record came
    // from the configured position.
    EXPECT_NE(QString::fromLatin1(data.mid(24, 8)), expected);
}

TEST_F(CardsTest, NonNumberSettingsFallBack)
{
    place(card(SimulatedCard::Blank));
    // Each of the three settings holds text that is not a number.
    setting("SomKart CoID", "zz");
    setting("Kart Baslangic Indexi", "abc");
    setting("SomKart Card Number", "x");
    cards->InitializeEncoder();
    // An unreadable stored CoID counts as 0.
    EXPECT_EQ(cards->coId(), 0);
    ASSERT_TRUE(cards->startupCheck());   // CoID 0: taken from the card and stored
    EXPECT_EQ(cards->coId(), SimulatedCard::DefaultHotelCoId);
    EXPECT_EQ(ReadParam(QStringLiteral("KapiKart"), QStringLiteral("SomKart CoID")), QStringLiteral("65540"));
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));
    EXPECT_EQ(q("SELECT ANAHTARNO FROM ANAHTARLOG"), QStringLiteral("0000A001"));   // position 25
    // An unreadable card number setting puts 0 on the card.
    EXPECT_EQ(cardOnReader()->cardNumber, 0);
}

TEST_F(CardsTest, RoomWithLetterSIsLookedUpWithoutIt)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    // Room S101 of reservation 9002 goes to the card as lock number 101, while the log keeps the
    // room as written.
    ASSERT_TRUE(cards->writeGuestCard(oto(9002, 1)));
    EXPECT_EQ(cardOnReader()->lockNumber, QByteArray("101"));
    EXPECT_EQ(q("SELECT ODANO FROM ANAHTARLOG"), QStringLiteral("S101"));

    // Without the lock room row the write stops before the encoder, naming the room as written.
    home.exec("DELETE FROM ANAHTARLOG");
    // The first write's records are undone, so expectNothingRecorded below sees only the second
    // attempt.
    home.exec("UPDATE REZKISI SET MKARTNO=NULL");
    home.exec("UPDATE RES SET ANAHTAR=0");
    // The lookup uses 101, so deleting that row is what makes S101 unknown.
    home.exec("DELETE FROM KAPIKILITODALAR WHERE ODANO='101'");
    place(card(SimulatedCard::Blank));
    // Taken before the write to show the encoder is not used at all.
    const int buzzes = reader->buzzCount();
    home.dialogs().clear();
    EXPECT_FALSE(cards->writeGuestCard(oto(9002, 1)));
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("error")),
              QStringList{QStringLiteral("S101 Nolu Oda Kapı Kilit Oda Tanımlarında Yok!")});
    EXPECT_EQ(reader->cardData(), card(SimulatedCard::Blank));
    EXPECT_EQ(reader->buzzCount(), buzzes);
    expectNothingRecorded();
}

TEST_F(CardsTest, ListOpenedJustAfterMidnightStartsTheDayBefore)
{
    // At 00:20 on 5 March, half an hour earlier is 23:50 on 4 March. So the start is the 4th with
    // the arrival time 14:00: 2603041400.
    SetTestNow(QDateTime(QDate(2026, 3, 5), QTime(0, 20)));
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));
    EXPECT_EQ(cardOnReader()->start, QByteArray("2603041400"));
}

TEST_F(CardsTest, RefusedWriteRecordsNothing)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());

    struct Case {
        const char *name;
        std::function<void()> arrange;
        CardWriteRequest request;
        QStringList boxes;
    };
    // A copy of the request with an empty departure.
    CardWriteRequest noDeparture = oto(9001, 1);
    noDeparture.guest.COUTTARIHI = QDateTime();
    // Sixteen characters, too short to reach a card number at position 25.
    const QByteArray shortData = "5515010001000400";
    const QByteArray foreign = card(SimulatedCard::Blank, 0x7F0001);
    // Refusals come from the encoder (another hotel's CoID, an authorisation card) or from the
    // card data (too short, another lock system, no card). Others come from the room and guest
    // rows before the card is written; the data of another lock system differs only in its first
    // six characters.
    const std::vector<Case> cases = {
        {"card of another hotel: the encoder refuses",
         [&] { place(foreign); },
         oto(9001, 1),
         {QStringLiteral("captioned|Note|Call Function Failure\n2")}},
        {"authorisation card: the encoder refuses",
         [&] { place(card(SimulatedCard::Authorisation)); },
         oto(9001, 1),
         {QStringLiteral("captioned|Note|Call Function Failure\n3")}},
        {"short card data: no card number to record",
         [&] { place(shortData); },
         oto(9001, 1),
         {QStringLiteral("error||Kart Numarası Okunamadı! Kart Baslangic Indexi: 25\n5515010001000400")}},
        {"lock number longer than its column",
         [&] {
             place(card(SimulatedCard::Blank));
             // An eleven-character lock number for room 105; the loop restores 105 after each
             // case.
             home.exec("UPDATE KAPIKILITODALAR SET LOCKNO='10500000001' WHERE ODANO='105'");
         },
         oto(9001, 1),
         {QStringLiteral("error||105 Nolu Odanın Kilit Numarası Çok Uzun: 10500000001")}},
        {"guest without a departure date",
         [&] { place(card(SimulatedCard::Blank)); },
         noDeparture,
         {QStringLiteral("error||105 Nolu Odanın Misafirinin Tarihleri Eksik; Kart Yazılamaz!")}},
        {"card of another lock system",
         [&] { place("661501" + card(SimulatedCard::Blank).mid(6)); },
         oto(9001, 1),
         {QStringLiteral("captioned|Note|No Valid Card On Reader\n661501")
          + QString::fromLatin1(card(SimulatedCard::Blank).mid(6))}},
        {"no card on the encoder",
         [&] { reader->removeCard(); },
         oto(9001, 1),
         {QStringLiteral("captioned-error|Note|Read Card Failure\n1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // The card data before the attempt, to show afterwards that the refusal left it unchanged.
        const QByteArray before = reader->cardData();
        home.dialogs().clear();
        EXPECT_FALSE(cards->writeGuestCard(c.request));
        // Each refusal shows exactly one box, naming its reason.
        EXPECT_EQ(boxes(), c.boxes);
        EXPECT_EQ(reader->cardData(), before);
        expectNothingRecorded();
        // Undoes the long lock number so it affects only its own case; for the other cases it
        // changes nothing.
        home.exec("UPDATE KAPIKILITODALAR SET LOCKNO='105' WHERE ODANO='105'");
    }
}

TEST_F(CardsTest, ManualCardIsLoggedWithTheTypedRoomAndLeavesTheGuestAlone)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    CardWriteRequest r = oto(9001, 1);   // the guest that happens to be focused
    // The Manual page takes the room and the times from the request instead of from the guest.
    r.page = CardWriteRequest::Page::Manual;
    r.manualRoom = QStringLiteral("S120");
    r.manualStart = QDateTime(QDate(2026, 3, 5), QTime(9, 15));
    r.manualEnd = QDateTime(QDate(2026, 3, 6), QTime(10, 45));
    const CardOutcome written = cards->writeGuestCard(r);
    ASSERT_TRUE(written);
    // Start and end are the typed times in the form yyMMddhhmm.
    EXPECT_EQ(cardOnReader()->start, QByteArray("2603050915"));
    EXPECT_EQ(cardOnReader()->end, QByteArray("2603061045"));
    // The lock number drops the S of S120.
    EXPECT_EQ(cardOnReader()->lockNumber, QByteArray("120"));
    // No reservation number in the log; COUTTARIH and COUTSAAT split the typed end into its date
    // and its time.
    EXPECT_EQ(q("SELECT IFNULL(KNO,'null')||'|'||ODANO||'|'||COUTTARIH||'|'||COUTSAAT||'|'||ANAHTARNO||'|'||VERNO FROM "
                "ANAHTARLOG"),
              QStringLiteral("null|S120|2026-03-06 00:00:00|1899-12-30 10:45:00|0000A001|YENI"));
    // The focused guest gets no card number, and its reservation gets no key.
    EXPECT_EQ(q("SELECT COUNT(*) FROM REZKISI WHERE MKARTNO IS NOT NULL"), QStringLiteral("0"));
    EXPECT_EQ(q("SELECT ANAHTAR FROM RES WHERE KNO=9001"), QStringLiteral("0"));
}

TEST_F(CardsTest, ClosingTheConnectionAfterAWriteInitialisesAgain)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    // With this setting the encoder connection is closed after a write, so ready() turns false.
    setting("SomKart Kart Yapildiginda Baglanti Kapat", "1");
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));
    EXPECT_FALSE(cards->ready());
    // The next operation initialises again and takes up a changed stored CoID.
    setting("SomKart CoID", "70000");
    home.dialogs().clear();
    // The card on the reader was written with the default hotel CoID, and the encoder, now on CoID
    // 70000, refuses it.
    EXPECT_FALSE(cards->writeGuestCard(oto(9001, 1)));
    EXPECT_EQ(cards->coId(), 70000);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("captioned|Note|Call Function Failure\n2")});
}

TEST_F(CardsTest, WithoutLockRoomLookupTheLockNumberIsEmpty)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    // With the lookup off, the lock number is empty even though no lock room row exists, and the
    // log keeps the room number.
    setting("OdaNoyu KAPIKILITODALAR Tablosundan Al", "0");
    home.exec("DELETE FROM KAPIKILITODALAR");
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));
    EXPECT_EQ(cardOnReader()->lockNumber, QByteArray());
    EXPECT_EQ(q("SELECT ODANO FROM ANAHTARLOG"), QStringLiteral("105"));
}

// Nobody at the desk: no card operation runs, whatever calls it (a window left open after a
// cancelled sign-in, a script, a request from outside).
TEST_F(CardsTest, NothingRunsWhileNobodyIsSignedIn)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    const CardWriteRequest request = oto(9001, 1);
    const int buzzes = reader->buzzCount();
    const QByteArray before = reader->cardData();
    // Resetting the user values leaves nobody signed in.
    User() = UserValues();
    // Six operations, each expected to refuse with the sign-in message alone. The erase queues a
    // yes, so only the sign-in check can stop it.
    const std::vector<std::pair<const char *, std::function<bool()>>> operations = {
        {"write", [&] { return cards->writeGuestCard(request).ok; }},
        {"read", [&] { return cards->readCardDetails().ok; }},
        {"erase",
         [&] {
             home.dialogs().queueAnswer(true);
             return cards->eraseCard();
         }},
        {"authorisation card", [&] { return cards->readAuthorisationCard(); }},
        {"clear card number", [&] { return cards->clearCardNumber(request.guest).ok; }},
        {"start-up check", [&] { return cards->startupCheck(); }},
    };
    for (const auto &op : operations) {
        SCOPED_TRACE(op.first);
        home.dialogs().clear();
        EXPECT_FALSE(op.second());
        // Exactly one error per operation: the sign-in request.
        EXPECT_EQ(home.dialogs().texts("error"), QStringList{QStringLiteral("Önce Sisteme Giriş Yapınız !")});
    }
    expectNothingRecorded();
    EXPECT_EQ(reader->buzzCount(), buzzes);
    EXPECT_EQ(reader->cardData(), before);
    // The password prompts refuse too while nobody is signed in.
    EXPECT_FALSE(AskSystemPassword());
    EXPECT_FALSE(AskPassword(QStringLiteral("Manuel Kart Sifresi")));
}

// An empty list, or a list where the operator's guest is gone: no guest, no key.
TEST_F(CardsTest, AnOtoWriteWithoutAChosenGuestAsksForOne)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    home.dialogs().clear();
    // A default request holds no guest.
    EXPECT_FALSE(cards->writeGuestCard(CardWriteRequest()));
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("error")),
              QStringList{QStringLiteral("Kart Yazılacak Misafiri Listeden Seçiniz !")});
    expectNothingRecorded();
    EXPECT_EQ(cardOnReader()->type, SimulatedCard::Blank);
}

// A database that cannot take the key stops the write before the card is touched.
TEST_F(CardsTest, NoCardIsWrittenWhenItsKeyCannotBeRecorded)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    // query_only makes the home's connection refuse writes, so the key cannot be recorded. It is
    // turned off again right after the write, so the later steps run on a writable connection.
    home.exec("PRAGMA query_only=1");
    home.dialogs().clear();
    EXPECT_FALSE(cards->writeGuestCard(oto(9001, 1)));
    home.exec("PRAGMA query_only=0");
    EXPECT_TRUE(home.dialogs().texts("error").join('|').contains(
        QStringLiteral("Anahtar Kaydedilemeyeceği İçin Kart Yazılmadı!")))
        << boxes().join('\n').toStdString();
    EXPECT_EQ(cardOnReader()->type, SimulatedCard::Blank) << "the card was not written";
    expectNothingRecorded();
}

// A database another program keeps locked stops the write before the card, and the message says why.
TEST_F(CardsTest, ALockedDatabaseStopsTheWriteWithItsReason)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));   // the settings' rows are made
    // A second blank card with another serial.
    place(card(SimulatedCard::Blank, SimulatedCard::DefaultHotelCoId, "0000A002"));
    // The short busy timeout makes the write give up after 100 ms instead of waiting on the lock.
    home.exec("PRAGMA busy_timeout=100");
    {
        // A separate connection in an exclusive transaction keeps the database locked while the
        // write runs.
        QSqlDatabase locker = QSqlDatabase::addDatabase("QSQLITE", "card-locker");
        locker.setDatabaseName(home.file("DB/KORVANE.sqlite"));
        ASSERT_TRUE(locker.open());
        QSqlQuery lock(locker);
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
        home.dialogs().clear();
        EXPECT_FALSE(cards->writeGuestCard(oto(9001, 2)));
        // The lock is released and the connection closed inside the block, so no QSqlDatabase
        // handle on "card-locker" remains when removeDatabase runs.
        lock.exec("ROLLBACK");
        lock.finish();
        locker.close();
    }
    QSqlDatabase::removeDatabase("card-locker");
    EXPECT_EQ(home.dialogs().texts("error"),
              QStringList{QStringLiteral("Anahtar Kaydedilemeyeceği İçin Kart Yazılmadı! database is locked")});
    EXPECT_EQ(cardOnReader()->type, SimulatedCard::Blank) << "the card was not written";
    // Only the first write's row remains.
    EXPECT_EQ(q("SELECT COUNT(*) FROM ANAHTARLOG"), QStringLiteral("1"));
    // A key refused before the card was written goes to no journal.
    EXPECT_FALSE(QFileInfo::exists(CardOperations::unrecordedKeysFile()));
}

// A card written while its record could not be kept says so loudly, keeps the key in the home's
// journal, and the key is recorded (with the time of the write) once the database takes it.
TEST_F(CardsTest, AKeyWrittenButNotRecordedIsJournalledAndRecordedLater)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    // The commit fails: a deferred check the key log's insert breaks.
    home.exec("PRAGMA foreign_keys=ON");
    home.exec("CREATE TABLE KILITP (ID INTEGER PRIMARY KEY)");
    // INITIALLY DEFERRED lets the insert itself pass; only the commit fails, after the card has
    // been written.
    home.exec("CREATE TABLE KILITC (PID INTEGER REFERENCES KILITP(ID) DEFERRABLE INITIALLY DEFERRED)");
    // Each key log insert adds a row that refers to parent 999, which does not exist.
    home.exec("CREATE TRIGGER KILITT AFTER INSERT ON ANAHTARLOG BEGIN INSERT INTO KILITC VALUES (999); END");
    home.dialogs().clear();
    // The result is not checked; the card and the boxes show what happened.
    cards->writeGuestCard(oto(9001, 1));
    EXPECT_EQ(cardOnReader()->type, SimulatedCard::Guest) << "the card opens the door";
    const QString said = boxes().join('\n');
    EXPECT_TRUE(said.contains(QStringLiteral("Kart Yazıldı Fakat Anahtar Kaydedilemedi!"))) << said.toStdString();
    // The ready note is not shown while the key is unrecorded.
    EXPECT_FALSE(said.contains(QStringLiteral("Kart Kullanıma Hazır!")));
    expectNothingRecorded();
    QFile journal(CardOperations::unrecordedKeysFile());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = journal.readAll().trimmed().split('\n');
    journal.close();
    ASSERT_EQ(lines.size(), 1);
    // The journal line is tab-separated: write time, user, KNO/SIRA, room and card number, then
    // further fields.
    EXPECT_TRUE(lines.first().startsWith("05.03.2026 14:00:00\tS\t9001/1\t105\t0000A001\t"))
        << lines.first().toStdString();

    // Later, the database takes it again.
    home.exec("DROP TRIGGER KILITT");
    // One hour later, to show that KAYITTARIH keeps the time of the write, 14:00, and not the time
    // of recording.
    SetTestNow(TestHome::FixedNow().addSecs(3600));
    EXPECT_TRUE(cards->recordJournalledKeys());
    EXPECT_EQ(q("SELECT KNO||'|'||ANAHTARNO||'|'||KAYDEDEN||'|'||KAYITTARIH FROM ANAHTARLOG"),
              QStringLiteral("9001|0000A001|S|2026-03-05 14:00:00"));
    EXPECT_EQ(q("SELECT MKARTNO FROM REZKISI WHERE KNO=9001 AND SIRA=1"), QStringLiteral("0000A001"));
    EXPECT_EQ(q("SELECT ANAHTAR FROM RES WHERE KNO=9001"), QStringLiteral("1"));
    // The journal file is removed once its key is recorded.
    EXPECT_FALSE(QFile::exists(CardOperations::unrecordedKeysFile()));
}

// One card opens one guest's door: writing it for a guest takes its number from every other guest who
// still held it, with the audit row the dataset writes for such a change; a card the encoder refused
// takes nothing from anyone.
TEST_F(CardsTest, AWrittenCardIsTakenFromEveryOtherGuestWhoHeldIt)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    // AND binds before OR, so this gives the number to 9001/2 and to every guest of 9002.
    home.exec("UPDATE REZKISI SET MKARTNO='0000A001' WHERE KNO=9001 AND SIRA=2 OR KNO=9002");
    // A demo guest outside the test's reservations, given another card number that neither case
    // may change.
    const QString otherCard = q("SELECT MIN(REZKISIID) FROM REZKISI WHERE KNO<9000");
    home.exec("UPDATE REZKISI SET MKARTNO='0000B777' WHERE REZKISIID=" + otherCard);
    // The test's guests as KNO/SIRA=MKARTNO in order, with null shown for NULL.
    const auto holders = [&] {
        return q(
            "SELECT GROUP_CONCAT(KNO||'/'||SIRA||'='||IFNULL(MKARTNO,'null'),' ') FROM (SELECT * FROM REZKISI WHERE "
            "KNO>=9000 ORDER BY KNO,SIRA)");
    };
    // The cases run in order on the same rows, so the audit count adds up: 0 after the refusal, 2
    // after the write.
    struct Case {
        const char *what;
        QByteArray card;
        bool written;
        QString holders;
        int auditRows;
    } cases[] = {
        {"the encoder refuses the card", card(SimulatedCard::Blank, 0x7F0001), false,
         "9001/1=null 9001/2=0000A001 9002/1=0000A001", 0},
        {"the card is written", card(SimulatedCard::Blank), true, "9001/1=0000A001 9001/2= 9002/1=", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        place(c.card);
        EXPECT_EQ(bool(cards->writeGuestCard(oto(9001, 1))), c.written);
        // When the card is written, the other holders' numbers become empty strings, not NULL.
        EXPECT_EQ(holders(), c.holders);
        EXPECT_EQ(q("SELECT MKARTNO FROM REZKISI WHERE REZKISIID=" + otherCard.toUtf8()), "0000B777");
        EXPECT_EQ(q("SELECT COUNT(*) FROM LOG WHERE [TABLE]='REZKISI'").toInt(), c.auditRows);
    }
    // The audit rows name the user code of the data module's connection.
    const QString user = home.dm()->DB->eUserCode;
    ASSERT_FALSE(user.isEmpty());
    for (const char *guest : {"KNO=9001 AND SIRA=2", "KNO=9002 AND SIRA=1"}) {
        SCOPED_TRACE(guest);
        const QString id = q(QByteArray("SELECT REZKISIID FROM REZKISI WHERE ") + guest);
        // Each guest whose number was taken has an audit row of kind YENILE that records MKARTNO
        // going from 0000A001 to empty.
        EXPECT_EQ(q("SELECT ISLEM||'|'||[USER]||'|'||DEGISIKLIK FROM LOG WHERE [TABLE]='REZKISI' AND KAYITNO='"
                    + id.toUtf8() + "'"),
                  "YENILE|" + user + "|BP : MKARTNO:0000A001-> / ");
        EXPECT_TRUE(q("SELECT ICERIK1 FROM LOG WHERE [TABLE]='REZKISI' AND KAYITNO='" + id.toUtf8() + "'")
                        .contains(QStringLiteral("MKARTNO     : 0000A001\t--> \r")));
    }
}
