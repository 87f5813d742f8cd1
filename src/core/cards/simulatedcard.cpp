/*
 * Builds and reads the 128-character data text of a simulated card. data() writes each field at
 * its fixed place, pads the text to 126 characters and appends a two-digit hex check. parse()
 * accepts a text only after checking its length, prefix, hex digits and check, then reads the same
 * places back and refuses times that are not digits and lock numbers that are too long or hold a
 * zero byte. blank() and setCoId() refuse a CoID that the two CoID fields cannot carry.
 */
#include "core/cards/simulatedcard.h"

namespace {
QByteArray hex(unsigned value, int width)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

bool isHex(const QByteArray &text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool isDigits(const QByteArray &text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

unsigned checkOf(const QByteArray &body)
{
    unsigned sum = 0;
    for (char c : body)
        sum += static_cast<unsigned char>(c);
    // Example: the bytes "AB" sum to 65 + 66 = 131, giving the check "83".
    return sum % 256;
}

// Takes a 1-based position, as in the layout, and reads that many characters as hex. Text that is
// not hex reads as 0.
unsigned field(const QByteArray &data, int position, int length)
{
    return data.mid(position - 1, length).toUInt(nullptr, 16);
}
}   // namespace

bool SimulatedCard::setCoId(std::int32_t value)
{
    // coId() reads the low part modulo 16384, so a low part of 16384 or more would come back as
    // another hotel. Example: 65540 gives high 1 and low 4, while 16384 is refused because it
    // would read back as 0.
    if (value < 0 || value / 65536 > 255 || value % 65536 >= 16384)
        return false;
    coIdHigh = std::uint8_t(value / 65536);
    coIdLow = std::uint16_t(value % 65536);
    return true;
}

QByteArray SimulatedCard::data() const
{
    QByteArray d = "551501";
    d += hex(type, 2);
    d += hex(coIdHigh, 2);
    d += hex(coIdLow, 4);
    d += hex(options, 2);
    d += hex(priority, 2);
    d += hex(cardNumber, 2);
    d += "0000";
    // Each text is cut to its width and padded with leading zeros, so every field keeps its place.
    // Example: the serial "1A" becomes "0000001A".
    d += serial.left(8).rightJustified(8, '0');
    d += start.left(10).rightJustified(10, '0');
    d += end.left(10).rightJustified(10, '0');
    const QByteArray lock = lockNumber.left(MaxLockNumber);
    d += hex(unsigned(lock.size()), 2);
    d += lock.toHex().toUpper().leftJustified(2 * MaxLockNumber, '0');
    // The fields so far take 86 characters. Padding with "0" to 126 puts the check at positions
    // 127-128.
    d = d.leftJustified(DataLength - 2, '0');
    d += hex(checkOf(d), 2);
    return d;
}

std::optional<SimulatedCard> SimulatedCard::parse(const QByteArray &data)
{
    if (data.size() != DataLength || !data.startsWith("551501") || !isHex(data))
        return std::nullopt;
    if (checkOf(data.left(DataLength - 2)) != field(data, 127, 2))
        return std::nullopt;
    SimulatedCard c;
    c.type = std::uint8_t(field(data, 7, 2));
    c.coIdHigh = std::uint8_t(field(data, 9, 2));
    c.coIdLow = std::uint16_t(field(data, 11, 4));
    c.options = std::uint8_t(field(data, 15, 2));
    c.priority = std::uint8_t(field(data, 17, 2));
    c.cardNumber = std::uint8_t(field(data, 19, 2));
    // mid() counts from 0, so offset 24 is layout position 25. The same holds for the start, end
    // and lock offsets below.
    c.serial = data.mid(24, 8).toUpper();
    c.start = data.mid(32, 10);
    c.end = data.mid(42, 10);
    if (!isDigits(c.start) || !isDigits(c.end))
        return std::nullopt;
    const int lockLength = int(field(data, 53, 2));
    // The length is checked before the lock number is decoded, so the read never goes past the 32
    // characters kept for it.
    if (lockLength > MaxLockNumber)
        return std::nullopt;
    c.lockNumber = QByteArray::fromHex(data.mid(54, 2 * lockLength));
    // The lock number is handed over as a NUL-terminated text: a zero byte in it would give the
    // station a shorter number than the card's, so no card of this system has one.
    if (c.lockNumber.contains('\0'))
        return std::nullopt;
    return c;
}

std::optional<SimulatedCard> SimulatedCard::blank(std::int32_t coId, const QByteArray &serial)
{
    SimulatedCard c;
    if (!c.setCoId(coId))
        return std::nullopt;
    c.serial = serial;
    return c;
}

bool NormaliseSerial(const QString &text, QByteArray *serial)
{
    const QByteArray s = text.toLatin1().toUpper();
    // Example: "1a" passes and becomes "0000001A". Empty text and text longer than 8 characters
    // are refused.
    if (s.isEmpty() || s.size() > 8 || !isHex(s) || text.size() != s.size())
        return false;
    *serial = s.rightJustified(8, '0');
    return true;
}
