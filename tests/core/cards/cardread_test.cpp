/*
 * Tests CardOperations reading cards on the CardsTest fixture's simulated encoder. The tests cover
 * the start-up check that settles which hotel CoID is in use, reading the CoID and card data from
 * what the encoder returns, and the messages of a card read. They also cover erasing,
 * authorisation cards, clearing a guest's card number, and every operation with no encoder
 * library. Most tests put a card on the reader with place(), run one operation, then compare the
 * boxes shown, the card left on the reader, and the settings and rows in the database. withField
 * varies a valid card's data to build damaged or different cards.
 */
#include "cardfixture.h"

#include "core/datamodule/paramstore.h"

namespace {
// Overwrites "field" into the data from 1-based "position", keeping the length when the field
// fits: withField(data, 25, "FFFFFFFF") replaces characters 25 to 32.
QByteArray withField(QByteArray data, int position, const QByteArray &field)
{
    data.replace(position - 1, field.size(), field);
    return data;
}
}   // namespace

TEST_F(CardsTest, StartupCheckSettlesTheCoId)
{
    struct Case {
        const char *name;
        QByteArray card;
        const char *stored;   // "SomKart CoID" before the check
        bool passes;
        std::int32_t coId;   // in use afterwards
        const char *storedAfter;
    };
    const QByteArray own = card(SimulatedCard::Blank);
    // Stored values "" and "0" both let the CoID be taken from the card and stored, while a stored
    // 70000 is used over the card's.
    const std::vector<Case> cases = {
        {"new station: CoID from the card", own, "", true, 65540, "65540"},
        {"stored CoID wins", own, "70000", true, 70000, "70000"},
        {"card without a number: CoID 0 stored", withField(own, 25, "FFFFFFFF"), "", true, 0, "0"},
        {"01C004 reads as 65540", withField(own, 9, "01C004"), "0", true, 65540, "65540"},
        {"no valid card: nothing settled", "12345", "", false, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setting("SomKart CoID", c.stored);
        place(c.card);
        // A fresh CardOperations on its own SimulatedEncoder over the reader's folder, so each
        // case starts uninitialised yet sees the card just placed.
        CardOperations ops(std::make_unique<SimulatedEncoder>(reader->folder()));
        EXPECT_EQ(ops.startupCheck(), c.passes);
        EXPECT_EQ(ops.coId(), c.coId);
        // ready() holds even when no valid card was found.
        EXPECT_TRUE(ops.ready());
        EXPECT_EQ(ReadParam(QStringLiteral("KapiKart"), QStringLiteral("SomKart CoID")),
                  QString::fromUtf8(c.storedAfter));
        // The encoder buzzes once for a passing check and not at all for a failing one.
        EXPECT_EQ(static_cast<SimulatedEncoder *>(ops.library())->buzzCount(), c.passes ? 1 : 0);
    }
}

TEST_F(CardsTest, CardCompanyIdOfTheCardData)
{
    struct Case {
        QByteArray data;
        std::optional<std::int32_t> coId;
        const char *error;
    };
    const QByteArray base = card(SimulatedCard::Blank);
    // The expected values agree with this arithmetic: the first two hex digits at position 9 times
    // 65536, plus the next four with their top two bits cleared. So 01C004 gives 1 × 65536 + 4 =
    // 65540, and FF3FFF gives 255 × 65536 + 16383. An all-F number at position 25, in either
    // letter case, gives 0. Each error names the part that failed: "G004" in the second part, "0Z"
    // in the first. "5515010001" ends after the first part, so the message shows an empty second
    // part.
    const std::vector<Case> cases = {
        {withField(base, 9, "01C004"), 65540, ""},
        {withField(base, 9, "FF3FFF"), 255 * 65536 + 16383, ""},
        {withField(withField(base, 9, "01C004"), 25, "FFFFFFFF"), 0, ""},
        {withField(withField(base, 9, "01C004"), 25, "ffffFFFF"), 0, ""},
        {withField(base, 9, "01G004"), std::nullopt, "'$G004' is not a valid integer value"},
        {withField(base, 9, "0Z0004"), std::nullopt, "'$0Z' is not a valid integer value"},
        {"5515010001", std::nullopt, "'$' is not a valid integer value"},
        {"55150100010", 0 + 65536, ""},   // a short field is still a number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        place(c.data);
        // Every case must still pass as a valid card; CardCompanyId then works on the data that
        // was read.
        ASSERT_TRUE(cards->ReadValidCard());
        QString error;
        EXPECT_EQ(cards->CardCompanyId(&error), c.coId);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

TEST_F(CardsTest, CardDataUpToTheFirstNulOrTheFullBuffer)
{
    // 200 digits make the data longer than the encoder's buffer, so the data read back is cut at
    // CardDataSize.
    const QByteArray longData = "551501" + QByteArray(200, '7');
    place(longData);
    ASSERT_TRUE(cards->ReadValidCard());
    EXPECT_EQ(cards->cardData(), longData.left(EncoderLibrary::CardDataSize));
    // The NUL is added as QByteArray(1, '\0') because a string literal would end there; the read
    // keeps only what comes before it.
    place(QByteArray("5515010001", 10) + QByteArray(1, '\0') + "ABC");
    ASSERT_TRUE(cards->ReadValidCard());
    EXPECT_EQ(cards->cardData(), QByteArray("5515010001"));
}

TEST_F(CardsTest, CardReadMessages)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));
    const QByteArray guestCard = reader->cardData();

    // Variants of the written guest card: one with an empty lock number, one with an unknown type
    // byte.
    SimulatedCard noLock = *SimulatedCard::parse(guestCard);
    noLock.lockNumber.clear();
    SimulatedCard unknown = *SimulatedCard::parse(guestCard);
    unknown.type = 0x77;
    const QByteArray corrupt = withField(guestCard, 40, "9");   // check digits no longer match

    struct Case {
        const char *name;
        QByteArray data;
        bool read;
        QString box;
    };
    // The guest card shows serial 0000A001 as its card number, room 105 as both room and lock
    // code, and the departure of 9001 with 12:00.
    const std::vector<Case> cases = {
        {"guest card", guestCard, true,
         QStringLiteral("captioned-info|Note| Kart No: 0000A001\n Oda No : 105\n Lock Code : 105\n"
                        " Son Kullanım Tarihi : \n 08.03.2026 12:00")},
        {"invalid data", corrupt, false,
         QStringLiteral("captioned|Warning|CardDataStr Invalid\n") + QString::fromLatin1(corrupt)},
        {"another hotel", card(SimulatedCard::Guest, 0x7F0001), false,
         QStringLiteral("captioned|Warning|This is not a card in this hotel\n")
             + QString::fromLatin1(card(SimulatedCard::Guest, 0x7F0001))},
        {"blank card", card(SimulatedCard::Blank), false,
         QStringLiteral("captioned|Warning|This is not a Guest Card.\n")
             + QString::fromLatin1(card(SimulatedCard::Blank))},
        {"unknown card type", unknown.data(), false,
         QStringLiteral("captioned|Warning|Unknown Result\n4\n") + QString::fromLatin1(unknown.data())},
        {"only the lock number decoder refuses", noLock.data(), false,
         QStringLiteral("captioned|Warning|Unknown Result\n0\n") + QString::fromLatin1(noLock.data())},
    };
    // Counts reads that ask the guest list to refresh; the final check expects every case to,
    // failures included.
    int refreshed = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        place(c.data);
        // Cleared per case, so exactly one box per read is compared.
        home.dialogs().clear();
        const CardOutcome outcome = cards->readCardDetails();
        EXPECT_EQ(outcome.ok, c.read);
        refreshed += outcome.list == GuestListAfter::Refresh;
        EXPECT_EQ(boxes(), QStringList{c.box});
    }
    EXPECT_EQ(refreshed, int(cases.size()));
}

TEST_F(CardsTest, EraseAsksFirstAndReportsItsResult)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));
    const QByteArray written = reader->cardData();

    // A "no" to the question leaves the card exactly as written.
    home.dialogs().clear();
    home.dialogs().queueAnswer(false);
    EXPECT_FALSE(cards->eraseCard());
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("delete||Kapı Kartı Silinecek?")});
    EXPECT_EQ(reader->cardData(), written);

    home.dialogs().clear();
    home.dialogs().queueAnswer(true);
    EXPECT_TRUE(cards->eraseCard());
    EXPECT_EQ(boxes(),
              (QStringList{QStringLiteral("delete||Kapı Kartı Silinecek?"),
                           QStringLiteral("captioned-info|Note|Card Erased"), QStringLiteral("info||Kart Silindi!")}));
    // The erase turns the card blank but keeps its serial.
    EXPECT_EQ(cardOnReader()->type, SimulatedCard::Blank);
    EXPECT_EQ(cardOnReader()->serial, QByteArray("0000A001"));
    // The erase touches no table.
    EXPECT_EQ(q("SELECT MKARTNO FROM REZKISI WHERE KNO=9001 AND SIRA=1"), QStringLiteral("0000A001"));
    EXPECT_EQ(q("SELECT COUNT(*) FROM ANAHTARLOG"), QStringLiteral("1"));

    // A card of another hotel passes the question, but the encoder refuses to erase it.
    place(card(SimulatedCard::Guest, 0x7F0001));
    home.dialogs().clear();
    home.dialogs().queueAnswer(true);
    EXPECT_FALSE(cards->eraseCard());
    EXPECT_EQ(boxes(),
              (QStringList{QStringLiteral("delete||Kapı Kartı Silinecek?"),
                           QStringLiteral("captioned|Note|Erase Card Failure\n2")}));
}

TEST_F(CardsTest, AuthorisationCardChangesTheStoredCoIdNotTheOneInUse)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    // A system password is set, so reading the authorisation card asks for it.
    WriteParam(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("GIZLI"));
    place(card(SimulatedCard::Authorisation, 0x020123));

    home.dialogs().clear();
    home.dialogs().queueAnswer(QStringLiteral("YANLIS"));
    EXPECT_FALSE(cards->readAuthorisationCard());
    EXPECT_EQ(boxes(),
              (QStringList{QStringLiteral("password|Sistem Şifresi Giriniz|Sistem Şifrenizi Giriniz."),
                           QStringLiteral("info||Bu İşlemi Yapmak İçin Yetkiniz Yok !")}));
    // The wrong password leaves the stored CoID at the value the start-up check stored.
    EXPECT_EQ(ReadParam(QStringLiteral("KapiKart"), QStringLiteral("SomKart CoID")), QStringLiteral("65540"));

    home.dialogs().clear();
    home.dialogs().queueAnswer(QStringLiteral("GIZLI"));
    EXPECT_TRUE(cards->readAuthorisationCard());
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("info")),
              QStringList{QStringLiteral("Yetkilendirme Kartı Sisteme Tanımlandı!")});
    EXPECT_EQ(ReadParam(QStringLiteral("KapiKart"), QStringLiteral("SomKart CoID")), QString::number(0x020123));
    // The stored CoID changes at once; the CoID in use changes only when InitializeEncoder runs
    // again.
    EXPECT_EQ(cards->coId(), SimulatedCard::DefaultHotelCoId);
    cards->InitializeEncoder();
    EXPECT_EQ(cards->coId(), 0x020123);
}

TEST_F(CardsTest, ClearCardNumber)
{
    place(card(SimulatedCard::Blank));
    ASSERT_TRUE(cards->startupCheck());
    ASSERT_TRUE(cards->writeGuestCard(oto(9001, 1)));
    int reopened = 0;

    // No card number: nothing is asked.
    home.dialogs().clear();
    // 9001/2 holds no card number, so the clear succeeds without asking anything.
    EXPECT_TRUE(cards->clearCardNumber(guest(9001, 2)));
    EXPECT_TRUE(boxes().isEmpty());

    const QString question =
        QStringLiteral("Odanın Kart Numarası Silinecek,\r\nPOS Noktalarında Kullanılamayacak\r\nEmin misiniz?");
    home.dialogs().queueAnswer(false);
    EXPECT_FALSE(cards->clearCardNumber(guest(9001, 1)));
    EXPECT_EQ(q("SELECT MKARTNO FROM REZKISI WHERE KNO=9001 AND SIRA=1"), QStringLiteral("0000A001"));

    home.dialogs().clear();
    home.dialogs().queueAnswer(true);
    const CardOutcome cleared = cards->clearCardNumber(guest(9001, 1));
    EXPECT_TRUE(cleared);
    reopened += cleared.list == GuestListAfter::Reopen;
    // The question names the guest whose number goes.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("delete||Oda No: 105  Ayşe Yılmaz\r\n\r\n") + question});
    // IFNULL would give "null" for NULL, so the empty result shows the number became an empty
    // string.
    EXPECT_EQ(q("SELECT IFNULL(MKARTNO,'null') FROM REZKISI WHERE KNO=9001 AND SIRA=1"), QString());
    // Clearing the number adds no key log row; the one row is from the earlier write.
    EXPECT_EQ(q("SELECT COUNT(*) FROM ANAHTARLOG"), QStringLiteral("1"));
    EXPECT_EQ(reader->cardData().mid(6, 2), QByteArray("10"));   // the card stays a guest card
    EXPECT_EQ(reopened, 1);
}

TEST_F(CardsTest, WithoutAnEncoderEveryOperationFailsWithTheMessage)
{
    const QString why = QStringLiteral("Encoder kütüphanesi yüklenemedi: /yok/libkilit.so (dosya bulunamadı)");
    // Built with no library and the load error text, the state of a home whose encoder library
    // could not be loaded.
    CardOperations none(nullptr, why);
    place(card(SimulatedCard::Blank));
    home.dialogs().setDefaultAnswer(true);   // confirmations, and an empty system password
    EXPECT_FALSE(none.startupCheck());
    EXPECT_FALSE(none.writeGuestCard(oto(9001, 1)));
    EXPECT_FALSE(none.readCardDetails());
    EXPECT_FALSE(none.eraseCard());
    EXPECT_FALSE(none.readAuthorisationCard());
    // Each of the five operations shows the load error once, and none reaches the card or the
    // database.
    EXPECT_EQ(home.dialogs().texts(QStringLiteral("error")), (QStringList{why, why, why, why, why}));
    EXPECT_EQ(reader->cardData(), card(SimulatedCard::Blank));
    expectNothingRecorded();
    // The failed start-up check stored no CoID.
    EXPECT_EQ(ReadParam(QStringLiteral("KapiKart"), QStringLiteral("SomKart CoID")), QString());
}
