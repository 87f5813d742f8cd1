#pragma once
#include "testhome.h"

#include "core/cards/cardoperations.h"
#include "core/cards/keycardobjects.h"
#include "core/cards/simulatedencoder.h"
#include "core/datamodule/paramstore.h"
#include "core/dataset/tddset.h"
#include "core/security/signin.h"

// A demo home with the key-card objects, user S signed in, and the card operations on the simulated
// encoder of the home. Two guests of our own with known dates: 9001/1 and 9001/2 in room 105
// (arrival 14:00, departure 2026-03-08 12:00), and 9002/1 in room "S101".
class CardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureKeyCardObjects();
        QString error;
        ASSERT_TRUE(SignIn(QStringLiteral("S"), QString(), &error)) << error.toStdString();
        home.exec("INSERT INTO RES "
                  "(KNO,ACENTAID,DURUM,ADI,KISI,ODANO,ODA,CITARIHI,COUTTARIHI,CISAATI,COSAATI,SHARENO,ANAHTAR,SUBEID) "
                  "VALUES (9001,1,'I','TEST',2,'105','DBL','2026-03-04 00:00:00','2026-03-08 "
                  "00:00:00','14:00:00','12:00:00',0,0,1),"
                  "(9002,1,'R','TEST',1,'S101','SGL','2026-03-05 00:00:00','2026-03-06 "
                  "00:00:00','15:30:00','11:00:00',0,0,1)");
        home.exec("INSERT INTO REZKISI (KNO,SIRA,MID,AD,SOYAD,KLIMITI,MKARTNO,CI,CO) VALUES "
                  "(9001,1,90011,'Ayşe','Yılmaz',1000,NULL,1,0),(9001,2,90012,'Ali',NULL,NULL,NULL,1,0),"
                  "(9002,1,90021,'Hans','Müller',0,NULL,0,0)");
        auto encoder = std::make_unique<SimulatedEncoder>(SimulatedEncoder::defaultFolder());
        reader = encoder.get();
        cards = std::make_unique<CardOperations>(std::move(encoder));
        home.dialogs().clear();
    }

    // A card of this lock system: type, hotel and serial; its CoID fields carry "coId".
    static QByteArray card(SimulatedCard::Type type, std::int32_t coId = SimulatedCard::DefaultHotelCoId,
                           const QByteArray &serial = "0000A001")
    {
        std::optional<SimulatedCard> c = SimulatedCard::blank(coId, serial);
        c->type = type;
        return c->data();
    }
    void place(const QByteArray &data) { ASSERT_TRUE(reader->placeCard(data)); }
    std::optional<SimulatedCard> cardOnReader() const { return SimulatedCard::parse(reader->cardData()); }

    GuestRow guest(qint64 kno, qint64 sira) { return OpenGuestRow(m_list, kno, sira); }
    CardWriteRequest oto(qint64 kno, qint64 sira)
    {
        CardWriteRequest r;
        r.guest = guest(kno, sira);
        return r;
    }
    // Sets a KapiKart setting (the cache entry goes with it).
    static void setting(const char *key, const char *value)
    {
        WriteParam(QStringLiteral("KapiKart"), QString::fromUtf8(key), QString::fromUtf8(value));
    }
    QString q(const char *sql) { return home.scalar(QString::fromUtf8(sql)); }
    // Nothing recorded anywhere: no key log row, no card number, no key count.
    void expectNothingRecorded()
    {
        EXPECT_EQ(q("SELECT COUNT(*) FROM ANAHTARLOG"), QStringLiteral("0"));
        EXPECT_EQ(q("SELECT COUNT(*) FROM REZKISI WHERE IFNULL(MKARTNO,'')<>''"), QStringLiteral("0"));
        EXPECT_EQ(q("SELECT SUM(ANAHTAR) FROM RES"), QStringLiteral("0"));
    }
    // The boxes shown, as "kind|caption|text".
    QStringList boxes() const
    {
        QStringList out;
        for (const ScriptedDialogs::Shown &s : home.dialogs().shown())
            if (s.kind != QLatin1String("status"))
                out << s.kind + QLatin1Char('|') + s.caption + QLatin1Char('|') + s.text;
        return out;
    }

    mutable TestHome home;
    SimulatedEncoder *reader = nullptr;
    std::unique_ptr<CardOperations> cards;

private:
    TDDSet m_list;
};
