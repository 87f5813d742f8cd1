/*
 * Stands in for a card encoder and decoder library, using files in one folder: Card.txt is the
 * card lying on the encoder, Serial.txt counts the serials given out, and Buzzer.log gets a line
 * for each buzz. GuestCard and CardErase first run cardForWrite, which reads and checks the card
 * that is lying there. They then build new data, replace the card file whole and copy the data
 * into the caller's buffer. The decoder calls read only the data text they are given, through
 * decode(). Results are numeric codes.
 */
#include "core/cards/simulatedencoder.h"
#include "core/util/clock.h"
#include "core/util/plainfile.h"
#include "core/util/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace {
// Copies text into a buffer of "size" characters, NUL-terminated when it fits.
void fill(char *buffer, int size, const QByteArray &text)
{
    if (!buffer)
        return;
    // A text of exactly "size" characters or more fills the whole buffer and gets no NUL.
    const int n = qMin(size, text.size());
    std::memcpy(buffer, text.constData(), size_t(n));
    if (n < size)
        buffer[n] = '\0';
}

// A 10-digit time YYMMDDHHMM of a real date and time.
bool validTime(const char *text)
{
    // Scanning stops after 11 characters, so a longer text is refused without being read to its
    // end.
    if (!text || ::strnlen(text, 11) != 10)
        return false;
    const QByteArray t(text, 10);
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    // The year is taken as 2000 + YY. QDate refuses impossible dates, so "2502301200" (30
    // February) fails.
    const QDate d(2000 + t.mid(0, 2).toInt(), t.mid(2, 2).toInt(), t.mid(4, 2).toInt());
    const int h = t.mid(6, 2).toInt(), m = t.mid(8, 2).toInt();
    return d.isValid() && h < 24 && m < 60;
}

// Card data handed to a decoder is NUL-terminated; a runaway text is cut well past any card.
QByteArray decoderInput(const char *cardData)
{
    return cardData ? QByteArray(cardData, int(::strnlen(cardData, 4096))) : QByteArray();
}
}   // namespace

SimulatedEncoder::SimulatedEncoder(const QString &folder) : m_folder(folder)
{
    // With the trailing slash, file names can be added straight onto the folder.
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

QString SimulatedEncoder::defaultFolder()
{
    return ProgramFolder::resolve(QStringLiteral("Encoder/"));
}

QString SimulatedEncoder::cardFile() const
{
    return m_folder + QStringLiteral("Card.txt");
}

bool SimulatedEncoder::hasCard() const
{
    // Only a plain file can be a card: opening a pipe or a device in its place would never return.
    const QFileInfo info(cardFile());
    return info.isFile() && info.size() <= MaxCardFileSize;
}

QByteArray SimulatedEncoder::cardData() const
{
    // A card is a few hundred bytes in a plain file; a pipe or a device in its place is no card (and
    // would never end).
    QByteArray data;
    // A missing or unreadable file gives empty data, which parse() refuses as no card.
    if (ReadPlainFile(cardFile(), MaxCardFileSize, &data) != PlainFileRead::Read)
        return QByteArray();
    // A trailing LF or CRLF is dropped, so a card file ending with a line break still has its 128
    // characters.
    if (data.endsWith('\n'))
        data.chop(1);
    if (data.endsWith('\r'))
        data.chop(1);
    return data;
}

bool SimulatedEncoder::placeCard(const QByteArray &data, QString *error)
{
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the encoder folder ") + m_folder;
        return false;
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a reader never sees a
    // half-written card.
    QSaveFile f(cardFile());
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write ") + cardFile();
        return false;
    }
    return true;
}

bool SimulatedEncoder::removeCard()
{
    // A card that is already missing counts as removed.
    return !QFileInfo::exists(cardFile()) || QFile::remove(cardFile());
}

QByteArray SimulatedEncoder::nextSerial(QString *error)
{
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the encoder folder ") + m_folder;
        return QByteArray();
    }
    const QString file = m_folder + QStringLiteral("Serial.txt");
    // Read like the card: a pipe or a device in the serial's place would hang or never end.
    QByteArray text;
    QString why;
    const PlainFileRead read = ReadPlainFile(file, MaxCardFileSize, &text, &why);
    if (read != PlainFileRead::Read && read != PlainFileRead::Missing) {
        if (error)
            *error = why;
        return QByteArray();
    }
    // A missing or non-numeric file reads as 0, so the first serial is 1 and is returned as
    // "00000001".
    const qint64 last = text.trimmed().toLongLong() + 1;
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(last)) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write ") + file;
        return QByteArray();
    }
    // Returned as 8 upper-case hex digits. Example: 26 gives "0000001A".
    return QByteArray::number(last % 0xFFFFFFFFLL, 16).toUpper().rightJustified(8, '0');
}

QStringList SimulatedEncoder::buzzerLog() const
{
    QFile f(m_folder + QStringLiteral("Buzzer.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing log gives an empty list.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::int32_t SimulatedEncoder::initializeUSB(std::uint8_t)
{
    // An existing folder is left as it is, even when no card lies in it. The result is 0 on
    // success and 1 on failure.
    if (QDir(m_folder).exists())
        return 0;
    if (!QDir().mkpath(m_folder))
        return 1;
    const std::optional<SimulatedCard> card = SimulatedCard::blank(SimulatedCard::DefaultHotelCoId, nextSerial());
    return card && placeCard(card->data()) ? 0 : 1;
}

std::int32_t SimulatedEncoder::ReadCard(std::uint8_t, char *buffer)
{
    // A card file that cannot be read (or is no plain file of a card's size) is no card.
    if (!hasCard() || ReadPlainFile(cardFile(), MaxCardFileSize, nullptr) != PlainFileRead::Read)
        return NoCard;
    // Data of 129 characters or more fills the buffer with no NUL, as a full buffer would.
    fill(buffer, CardDataSize, cardData());
    return Done;
}

SimulatedEncoder::Result SimulatedEncoder::cardForWrite(std::int32_t coId, SimulatedCard *card) const
{
    // The checks run in this order: no card, unreadable data, another hotel, then the type. A
    // blank card or an existing guest card may be written over, while authorisation cards and
    // unknown types are refused.
    if (!hasCard())
        return NoCard;
    const std::optional<SimulatedCard> c = SimulatedCard::parse(cardData());
    if (!c)
        return Unreadable;
    if (c->coId() != coId)
        return OtherHotel;
    if (c->type != SimulatedCard::Blank && c->type != SimulatedCard::Guest)
        return NotGuestCard;
    *card = *c;
    return Done;
}

std::int32_t SimulatedEncoder::GuestCard(std::uint8_t, std::int32_t coId, std::uint8_t cardNumber,
                                         std::int32_t priority, std::uint8_t deadBolt, std::uint8_t publicDoor,
                                         const char *startTime, const char *endTime, const char *lockNumber,
                                         char *cardDataOut)
{
    SimulatedCard card;
    const Result r = cardForWrite(coId, &card);
    if (r != Done)
        return r;
    // The arguments are checked only after the card, so a missing card is reported before a bad
    // time. The lock number may be at most 16 characters long.
    if (!validTime(startTime) || !validTime(endTime) || !lockNumber
        || ::strnlen(lockNumber, SimulatedCard::MaxLockNumber + 1) > size_t(SimulatedCard::MaxLockNumber))
        return BadArgument;
    card.type = SimulatedCard::Guest;
    // These are the layout's option bits. With both flags nonzero, the value is 3.
    card.options = std::uint8_t((deadBolt ? 1 : 0) | (publicDoor ? 2 : 0));
    // Only the low 8 bits are kept. Example: 0x1234 is stored as 0x34.
    card.priority = std::uint8_t(priority & 0xFF);
    card.cardNumber = cardNumber;
    card.start = QByteArray(startTime, 10);
    card.end = QByteArray(endTime, 10);
    card.lockNumber = QByteArray(lockNumber);
    const QByteArray data = card.data();
    // A card file that cannot be written is reported as NoCard.
    if (!placeCard(data))
        return NoCard;
    fill(cardDataOut, CardDataSize, data);
    return Done;
}

std::int32_t SimulatedEncoder::CardErase(std::uint8_t, std::int32_t coId, char *cardDataOut)
{
    SimulatedCard card;
    const Result r = cardForWrite(coId, &card);
    if (r != Done)
        return r;
    // The erased card keeps only the hotel and the serial. The type, options, times and lock
    // number go back to their defaults.
    SimulatedCard blank;
    blank.coIdHigh = card.coIdHigh;
    blank.coIdLow = card.coIdLow;
    blank.serial = card.serial;
    const QByteArray data = blank.data();
    if (!placeCard(data))
        return NoCard;
    fill(cardDataOut, CardDataSize, data);
    return Done;
}

void SimulatedEncoder::Buzzer(std::uint8_t, std::int32_t duration)
{
    // The count goes up even when the log line cannot be written.
    ++m_buzzes;
    QDir().mkpath(m_folder);
    QFile f(m_folder + QStringLiteral("Buzzer.log"));
    if (f.open(QIODevice::Append))
        f.write((Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ')
                 + QString::number(duration) + QLatin1Char('\n'))
                    .toUtf8());
}

std::int16_t SimulatedEncoder::decode(std::int32_t coId, const char *cardData, SimulatedCard *card) const
{
    const std::optional<SimulatedCard> c = SimulatedCard::parse(decoderInput(cardData));
    if (!c)
        return InvalidData;
    if (c->coId() != coId)
        return DecoderOtherHotel;
    // Blank and authorisation cards get their own code, kept apart from types this system does not
    // know.
    if (c->type == SimulatedCard::Blank || c->type == SimulatedCard::Authorisation)
        return NotGuest;
    if (c->type != SimulatedCard::Guest)
        return UnknownType;
    *card = *c;
    return Decoded;
}

std::int16_t SimulatedEncoder::GetGuestLockNoByCardDataStr(std::int32_t coId, const char *cardData, char *lockNumberOut)
{
    SimulatedCard card;
    const std::int16_t r = decode(coId, cardData, &card);
    if (r != Decoded)
        return r;
    // A guest card written without a lock number gives its own code rather than an empty output.
    if (card.lockNumber.isEmpty())
        return NoLockNumber;
    fill(lockNumberOut, ShortOutputSize, card.lockNumber);
    return Decoded;
}

std::int16_t SimulatedEncoder::GetGuestETimeByCardDataStr(std::int32_t coId, const char *cardData, char *expiryOut)
{
    SimulatedCard card;
    const std::int16_t r = decode(coId, cardData, &card);
    if (r != Decoded)
        return r;
    // The end time is handed over as its 10 digits. parse() has only checked that they are digits.
    fill(expiryOut, ShortOutputSize, card.end);
    return Decoded;
}
