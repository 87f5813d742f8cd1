#include "core/cards/cardoperations.h"
#include "core/cards/cardholders.h"
#include "core/cards/keyjournal.h"
#include "core/security/signin.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/runvalues.h"
#include "core/datamodule/sqlroutines.h"
#include "core/datamodule/tfsdm.h"
#include "core/database/tkorvanedb.h"
#include "core/util/clock.h"
#include "core/dialogs/userdialogs.h"
#include "core/security/passwords.h"
#include "core/services/translate.h"

#include <QFile>
#include <QSqlError>
#include <array>

namespace {
const QString kSection = QStringLiteral("KapiKart");

QString param(const char *key, const char *defaultValue)
{
    return ReadParam(kSection, QString::fromUtf8(key), QString::fromUtf8(defaultValue));
}

// A box with the encoder messages' captions.
void warning(const QString &caption, const QString &text)
{
    Dialogs().showCaptioned(caption, text, false);
}
void failure(const QString &caption, const QString &text)
{
    Dialogs().showCaptioned(caption, text, true);
}
void information(const QString &caption, const QString &text)
{
    Dialogs().showCaptionedInfo(caption, text);
}

// An error that stops the operation, shown by the general error display.
bool stopWith(const QString &text)
{
    Dialogs().showError(text);
    return false;
}

QString tr(const char *text)
{
    return Translate(QString::fromUtf8(text));
}

// Characters of the card data from a 1-based position, as the station's text functions take them.
QString dataPart(const QByteArray &data, int position, int length)
{
    return QString::fromLatin1(data.mid(qMax(position, 1) - 1, length));
}

// A hexadecimal field of the card data; nothing with the conversion error.
std::optional<std::int32_t> hexField(const QString &field, QString *error)
{
    bool ok = !field.isEmpty();
    for (QChar c : field)
        ok = ok
            && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
                || (c >= QLatin1Char('a') && c <= QLatin1Char('f')));
    if (!ok) {
        if (error)
            *error = QStringLiteral("'$%1' is not a valid integer value").arg(field);
        return std::nullopt;
    }
    return std::int32_t(field.toUInt(nullptr, 16));
}

QString dateTimeOrNull(const QDateTime &value)
{
    return value.isValid() ? SqlDateTime(value) : QStringLiteral("NULL");
}

// A time of day as the database keeps it on its own (day 0 of the date-time type).
QDateTime timeOfDay(const QTime &time)
{
    return QDateTime(QDate(1899, 12, 30), time);
}
}   // namespace

QString CardTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyMMddHHmm"));
}

QDateTime ParseCardTime(const QString &text)
{
    if (text.size() != 10)
        return QDateTime();
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return QDateTime();
    const QDate date(2000 + text.midRef(0, 2).toInt(), text.midRef(2, 2).toInt(), text.midRef(4, 2).toInt());
    const QTime time(text.midRef(6, 2).toInt(), text.midRef(8, 2).toInt());
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

CardOperations::CardOperations()
{
    m_library = OpenEncoderLibrary(&m_libraryError);
}

CardOperations::CardOperations(std::unique_ptr<EncoderLibrary> library, const QString &libraryError)
    : m_library(std::move(library)), m_libraryError(libraryError)
{
    if (!m_library && m_libraryError.isEmpty())
        m_libraryError = QStringLiteral("Encoder kütüphanesi yok");
}

CardOperations::~CardOperations() = default;

void CardOperations::InitializeEncoder()
{
    m_ready = false;
    if (m_library) {
        const std::int32_t r = m_library->initializeUSB(DeviceNumber);
        if (r != 0)
            warning(tr(" Not : "), tr("USB ye Bağlanamadı! \n") + QString::number(r));
    }
    m_coId = ParamToInt(param("SomKart CoID", ""), 0);
    m_ready = true;
}

bool CardOperations::ReadValidCard()
{
    if (!m_ready)
        InitializeEncoder();
    CursorGuard cursor(UserDialogs::Cursor::HourGlass);
    if (!m_library)
        return stopWith(m_libraryError);
    // One byte more than the library may fill, so a full buffer still ends in NUL here.
    std::array<char, EncoderLibrary::CardDataSize + 1> buffer{};
    const std::int32_t r = m_library->ReadCard(DeviceNumber, buffer.data());
    if (r != 0) {
        failure(QStringLiteral("Note"), tr("Read Card Failure\n") + QString::number(r));
        return false;
    }
    m_cardData = BufferText(buffer.data(), EncoderLibrary::CardDataSize);
    if (!m_cardData.startsWith("551501")) {
        warning(QStringLiteral("Note"), tr("No Valid Card On Reader\n") + QString::fromLatin1(m_cardData));
        return false;
    }
    return true;
}

std::optional<std::int32_t> CardOperations::CardCompanyId(QString *error) const
{
    // The number is hexadecimal: "ffffffff" is the same card without a number.
    if (dataPart(m_cardData, 25, 8).compare(QLatin1String("FFFFFFFF"), Qt::CaseInsensitive) == 0)
        return 0;
    const std::optional<std::int32_t> low = hexField(dataPart(m_cardData, 11, 4), error);
    if (!low)
        return std::nullopt;
    const std::optional<std::int32_t> high = hexField(dataPart(m_cardData, 9, 2), error);
    if (!high)
        return std::nullopt;
    return *low % 16384 + *high * 65536;
}

bool CardOperations::startupCheck()
{
    if (!RequireSignedIn())
        return false;
    recordJournalledKeys();
    if (!ReadValidCard())
        return false;
    m_library->Buzzer(DeviceNumber, 20);
    m_coId = ParamToInt(param("SomKart CoID", ""), 0);
    if (m_coId != 0)
        return true;
    QString error;
    const std::optional<std::int32_t> id = CardCompanyId(&error);
    if (!id)
        return stopWith(error);
    m_coId = *id;
    WriteParam(kSection, QStringLiteral("SomKart CoID"), QString::number(*id));
    return true;
}

CardOperations::LockLookup CardOperations::lookupLock(const QString &room) const
{
    QString plain = room;
    plain.remove(QLatin1Char('S'), Qt::CaseSensitive);
    LockLookup lookup;
    lookup.defined =
        !SqlLookup(QStringLiteral("SELECT KAPIKILITODANO FROM KAPIKILITODALAR WHERE ODANO=") + SqlQuote(plain))
             .isEmpty();
    lookup.lockNumber = SqlLookup(QStringLiteral("SELECT LOCKNO FROM KAPIKILITODALAR WHERE ODANO=") + SqlQuote(plain));
    return lookup;
}

QString CardOperations::unrecordedKeysFile()
{
    return KeyJournal::file();
}

// The journal's entry of a key: the statements that record it, with the time of the write fixed in them.
KeyJournalEntry CardOperations::journalEntry(const CardWriteRequest &request, const QString &cardNumber,
                                             const QStringList &statements) const
{
    KeyJournalEntry e;
    const QString now = SqlDateTime(Clock::now());
    for (QString sql : statements)
        e.statements << sql.replace(QStringLiteral("GETDATE()"), now);
    e.time = Clock::now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    e.user = User().userCode;
    e.guest = request.page == CardWriteRequest::Page::Oto
        ? QString::number(request.guest.KNO) + QLatin1Char('/') + QString::number(request.guest.SIRA)
        : QStringLiteral("MANUAL");
    e.room = request.page == CardWriteRequest::Page::Oto ? request.guest.ODANO : request.manualRoom;
    e.cardNumber = cardNumber;
    return e;
}

bool CardOperations::recordJournalledKeys()
{
    TFSDM *dm = TFSDM::instance();
    if (!dm || !dm->DB)
        return false;
    int recorded = 0;
    QString problem;
    const bool none = KeyJournal::replay(*dm->DB, &recorded, &problem);
    if (recorded > 0)
        ShowStatus(QString::number(recorded) + QStringLiteral(" kayıtsız anahtar kaydedildi"), 0);
    // A journal that cannot be read is kept as it is, and said so: it may hold keys.
    if (!problem.isEmpty())
        WriteErrorLog(QStringLiteral("Kayıtsız anahtar defteri okunamadı: ") + problem);
    return none;
}

QStringList CardOperations::keyStatements(const CardWriteRequest &request, const QString &cardNumber) const
{
    QStringList statements;
    const QString head = QStringLiteral(
        "INSERT INTO ANAHTARLOG (KNO,ODANO,COUTTARIH,COUTSAAT,ANAHTARNO,KAYDEDEN,KAYITTARIH,VERNO) VALUES(");
    const QString tail = QLatin1Char(',') + SqlQuote(cardNumber) + QLatin1Char(',') + SqlQuote(User().userCode)
        + QStringLiteral(",GETDATE(),'YENI') ");
    if (request.page == CardWriteRequest::Page::Manual) {
        // A card typed in by hand belongs to no reservation: logged with what was typed, and the
        // guest that happens to be selected keeps its card number and key count.
        const QDateTime end = request.manualEnd;
        statements << head + QStringLiteral("NULL,") + SqlQuote(request.manualRoom) + QLatin1Char(',')
                + dateTimeOrNull(QDateTime(end.date(), QTime(0, 0))) + QLatin1Char(',')
                + dateTimeOrNull(timeOfDay(end.time())) + tail;
        return statements;
    }
    const GuestRow &g = request.guest;
    const QString kno = QString::number(g.KNO);
    statements << (head + kno + QLatin1Char(',') + SqlQuote(g.ODANO) + QLatin1Char(',') + dateTimeOrNull(g.COUTTARIHI)
                   + QLatin1Char(',') + dateTimeOrNull(g.COSAATI) + tail);
    statements << (QStringLiteral("UPDATE REZKISI SET MKARTNO=") + SqlQuote(cardNumber) + QStringLiteral(" WHERE KNO=")
                   + kno + QStringLiteral(" AND SIRA=") + QString::number(g.SIRA));
    // The card is this guest's now: whoever held it before loses its number.
    if (TFSDM *dm = TFSDM::instance(); dm && dm->DB)
        statements << ReleaseCardStatements(*dm->DB, cardNumber, g.KNO, g.SIRA);
    statements << (QStringLiteral(
                       "UPDATE RES SET ANAHTAR=(SELECT COUNT(DISTINCT A.ANAHTARNO) FROM ANAHTARLOG AS A WHERE "
                       "A.KNO=RES.KNO) FROM RES WHERE KNO=")
                   + kno);
    return statements;
}

CardOutcome CardOperations::writeGuestCard(const CardWriteRequest &request)
{
    if (!RequireSignedIn())
        return false;
    // A key is written only for a guest the operator chose.
    if (request.page == CardWriteRequest::Page::Oto && !request.guest.present)
        return stopWith(tr("Kart Yazılacak Misafiri Listeden Seçiniz !"));
    if (!ReadValidCard())
        return false;
    const int position = ParamToInt(param("Kart Baslangic Indexi", "25"), 25);
    WriteActionLog(QStringLiteral("KartOku.log"),
                   QStringLiteral("Yazmak İçin Okunan Kart No: ") + QString::fromLatin1(m_cardData));
    const QString cardNumber = dataPart(m_cardData, position, 8);
    // A short read would record a key under a number that is not the card's.
    if (cardNumber.size() != 8)
        return stopWith(tr("Kart Numarası Okunamadı! Kart Baslangic Indexi: ") + QString::number(position)
                        + QLatin1Char('\n') + QString::fromLatin1(m_cardData));

    QString room, start, end;
    if (request.page == CardWriteRequest::Page::Oto) {
        const GuestRow &g = request.guest;
        room = g.ODANO;
        // A missing departure would give a card that opens the door until 2099.
        if (g.present && (!g.SAAT.isValid() || !g.COUTTARIHI.isValid()))
            return stopWith(room + tr(" Nolu Odanın Misafirinin Tarihleri Eksik; Kart Yazılamaz!"));
        start = g.SAAT.toString(QStringLiteral("yyMMdd"))
            + (g.CISAATI.isValid() ? g.CISAATI.time() : QTime(0, 0)).toString(QStringLiteral("HHmm"));
        end = g.COUTTARIHI.toString(QStringLiteral("yyMMdd"))
            + (g.COSAATI.isValid() ? g.COSAATI.time() : QTime(0, 0)).toString(QStringLiteral("HHmm"));
    } else {
        room = request.manualRoom;
        if (!request.manualStart.isValid() || !request.manualEnd.isValid())
            return stopWith(tr("Geliş ve Ayrılış Zamanlarını Giriniz!"));
        start = CardTimeText(request.manualStart);
        end = CardTimeText(request.manualEnd);
    }

    QString lockNumber;
    if (param("OdaNoyu KAPIKILITODALAR Tablosundan Al", "1") == QLatin1String("1")) {
        const LockLookup lock = lookupLock(room);
        if (!lock.defined)
            return stopWith(room + tr(" Nolu Oda Kapı Kilit Oda Tanımlarında Yok!"));
        lockNumber = lock.lockNumber;
        if (lockNumber.size() > LockNumberWidth)
            return stopWith(room + tr(" Nolu Odanın Kilit Numarası Çok Uzun: ") + lockNumber);
    }
    const int cardNumberArgument = ParamToInt(param("SomKart Card Number", "0"), 0);

    // A key nobody can find is worse than no key: the rows that record it are written first, inside a
    // transaction, and kept only when the card was written. A database that cannot take them (read
    // only, full, gone) stops the write before the card is touched. The key also goes into the home's
    // journal, on the disk, before the card: should the commit fail or the program die before it, the
    // key is recorded at the next start. A journal that cannot take it stops the write as well.
    TFSDM *dm = TFSDM::instance();
    TKorvaneDB *db = dm ? dm->DB : nullptr;
    const QStringList statements = keyStatements(request, cardNumber);
    KeyJournalEntry entry = journalEntry(request, cardNumber, statements);
    entry.token = KeyJournal::newToken();
    QString journalError;
    // Taken before the transaction, as a replay takes it: the two never wait on each other.
    std::unique_ptr<KeyJournal::Pending> pending = KeyJournal::writeAhead(entry, &journalError);
    if (!pending)
        return stopWith(tr("Anahtar Yerel Deftere Yazılamadığı İçin Kart Yazılmadı! ") + journalError);
    QString recordError;
    const bool inTransaction = db && db->BeginTrans(&recordError);
    if (!db)
        recordError = QStringLiteral("No connection");
    if (inTransaction) {
        for (const QString &sql : statements + QStringList{KeyJournal::tokenStatement(entry.token)})
            if (!db->Execute(sql, &recordError))
                break;
    }
    if (!recordError.isEmpty() || !inTransaction) {
        if (inTransaction)
            db->RollbackTrans();
        pending->withdraw();
        return stopWith(tr("Anahtar Kaydedilemeyeceği İçin Kart Yazılmadı! ") + recordError);
    }

    std::array<char, EncoderLibrary::CardDataSize + 1> output{};
    const std::int32_t r =
        m_library->GuestCard(DeviceNumber, m_coId, std::uint8_t(cardNumberArgument & 0xFF), request.priority,
                             request.deadBolt ? 1 : 0, request.publicDoor ? 1 : 0, start.toLatin1().constData(),
                             end.toLatin1().constData(), lockNumber.toLatin1().constData(), output.data());
    m_library->Buzzer(DeviceNumber, 20);
    // Only a card that was written is a key.
    if (r != 0) {
        db->RollbackTrans();
        QString error;
        if (!pending->withdraw(&error))
            WriteErrorLog(QStringLiteral("Yazılmayan kartın anahtarı defterden çıkarılamadı: ") + error);
        pending.reset();
        warning(QStringLiteral("Note"), tr("Call Function Failure\n") + QString::number(r));
    } else if (QString error; !db->CommitTrans(&error)) {
        db->RollbackTrans();
        // The card opens the door now: it must not pass unnoticed. Its key stays in the journal and is
        // recorded at the next start or the next write.
        pending.reset();
        Dialogs().showCaptioned(QStringLiteral("Note"),
                                tr("Kart Yazıldı Fakat Anahtar Kaydedilemedi! Anahtar yerel deftere yazıldı "
                                   "ve veritabanı düzelince kaydedilecek.\n")
                                    + error,
                                true);
    } else {
        // Left in the journal (it could not be cut back), the key's token keeps it from being recorded twice.
        pending->withdraw();
        pending.reset();
        information(tr("Not: "), tr("Kart Kullanıma Hazır!"));
        recordJournalledKeys();
    }
    if (param("SomKart Kart Yapildiginda Baglanti Kapat", "0") == QLatin1String("1"))
        m_ready = false;
    return CardOutcome(r == 0, GuestListAfter::Reopen);
}

CardOutcome CardOperations::readCardDetails()
{
    if (!RequireSignedIn())
        return false;
    if (!ReadValidCard())
        return false;
    QString message = tr(" Kart No: ") + dataPart(m_cardData, 25, 8) + QLatin1Char('\n');
    std::array<char, EncoderLibrary::ShortOutputSize + 1> lock{};
    const std::int16_t lockResult = m_library->GetGuestLockNoByCardDataStr(m_coId, m_cardData.constData(), lock.data());
    if (lockResult == 0) {
        const QString code = QString::fromLatin1(BufferText(lock.data(), EncoderLibrary::ShortOutputSize));
        const QString room =
            SqlLookup(QStringLiteral("SELECT ODANO FROM KAPIKILITODALAR WHERE LOCKNO=") + SqlQuote(code));
        message += tr(" Oda No : ") + room + QLatin1Char('\n') + tr(" Lock Code : ") + code + QLatin1Char('\n');
    }
    std::array<char, EncoderLibrary::ShortOutputSize + 1> expiry{};
    const std::int16_t expiryResult =
        m_library->GetGuestETimeByCardDataStr(m_coId, m_cardData.constData(), expiry.data());
    if (expiryResult == 0) {
        const QString e = QString::fromLatin1(BufferText(expiry.data(), EncoderLibrary::ShortOutputSize));
        message += tr(" Son Kullanım Tarihi : ") + QLatin1Char('\n') + QLatin1Char(' ') + e.mid(4, 2) + QLatin1Char('.')
            + e.mid(2, 2) + QStringLiteral(".20") + e.mid(0, 2) + QLatin1Char(' ') + e.mid(6, 2) + QLatin1Char(':')
            + e.mid(8, 2);
    }
    const bool read = lockResult == 0 && expiryResult == 0;
    if (read) {
        information(QStringLiteral("Note"), message);
    } else {
        const QString data = QString::fromLatin1(m_cardData);
        QString text;
        switch (expiryResult) {
        case 1:
            text = tr("CardDataStr Invalid\n");
            break;
        case 2:
            text = tr("This is not a card in this hotel\n");
            break;
        case 3:
            text = tr("This is not a Guest Card.\n");
            break;
        default:
            text = tr("Unknown Result\n") + QString::number(expiryResult) + QLatin1Char('\n');
            break;
        }
        warning(QStringLiteral("Warning"), text + data);
    }
    return CardOutcome(read, GuestListAfter::Refresh);
}

bool CardOperations::eraseCard()
{
    if (!RequireSignedIn())
        return false;
    if (!ConfirmDeletion(QStringLiteral("Kapı Kartı Silinecek?")))
        return false;
    if (!ReadValidCard())
        return false;
    std::array<char, EncoderLibrary::CardDataSize + 1> output{};
    const std::int32_t r = m_library->CardErase(DeviceNumber, m_coId, output.data());
    m_library->Buzzer(DeviceNumber, 20);
    if (r != 0) {
        warning(QStringLiteral("Note"), tr("Erase Card Failure\n") + QString::number(r));
        return false;
    }
    information(QStringLiteral("Note"), tr("Card Erased"));
    ShowInfo(QStringLiteral("Kart Silindi!"));
    return true;
}

bool CardOperations::readAuthorisationCard()
{
    if (!RequireSignedIn())
        return false;
    if (!AskSystemPassword())
        return false;
    if (!ReadValidCard())
        return false;
    QString error;
    const std::optional<std::int32_t> id = CardCompanyId(&error);
    if (!id)
        return stopWith(error);
    WriteParam(kSection, QStringLiteral("SomKart CoID"), QString::number(*id));
    ShowInfo(QStringLiteral("Yetkilendirme Kartı Sisteme Tanımlandı!"));
    return true;
}

CardOutcome CardOperations::clearCardNumber(const GuestRow &guest)
{
    if (!RequireSignedIn())
        return false;
    if (!guest.present || guest.MKARTNO.isEmpty())
        return true;
    // The list may have moved since the click: the question says whose number goes, and that guest's
    // is the one cleared.
    const QString whose = tr("Oda No") + QStringLiteral(": ") + guest.ODANO + QStringLiteral("  ") + guest.ADI;
    if (!Dialogs().askDelete(
            whose + QStringLiteral("\r\n\r\n")
            + TranslateMessage(QStringLiteral(
                "Odanın Kart Numarası Silinecek,\r\nPOS Noktalarında Kullanılamayacak\r\nEmin misiniz?"))))
        return false;
    ExecSql(QStringLiteral("UPDATE REZKISI SET MKARTNO=") + SqlQuote(QString()) + QStringLiteral(" WHERE KNO=")
            + QString::number(guest.KNO) + QStringLiteral(" AND SIRA=") + QString::number(guest.SIRA));
    return CardOutcome(true, GuestListAfter::Reopen);
}
