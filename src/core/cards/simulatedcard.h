#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// A card of the simulated lock system. Its data text is 128 hexadecimal characters (positions are
// 1-based, as the station reads them):
//
//     1-6    "551501"     kind: a card of this lock system
//     7-8    card type    "00" blank, "10" guest, "A0" authorisation; any other type is unknown
//     9-10   CoID high    hex; the card belongs to the hotel (low mod 16384) + high x 65536
//    11-14   CoID low     hex
//    15-16   options      hex bits: 1 dead bolt, 2 public door
//    17-18   priority     hex, low 8 bits of the priority passed to GuestCard
//    19-20   card number  hex, the 8-bit card number passed to GuestCard
//    21-24   "0000"
//    25-32   serial       the card's own number, 8 hex digits ("FFFFFFFF": a card without one)
//    33-42   start        YYMMDDHHMM (guest cards; zeros otherwise)
//    43-52   end          YYMMDDHHMM
//    53-54   lock length  hex, bytes of the lock number (0-16)
//    55-86   lock number  its bytes in hex, padded with "0"
//    87-126  "0" ...
//   127-128  check        hex, sum of the bytes of positions 1-126 modulo 256
//
// Data that is not 128 hex digits with a matching check, or whose lock number holds a zero byte, is
// unreadable to the simulated library.
struct SimulatedCard {
    enum Type : std::uint8_t { Blank = 0x00, Guest = 0x10, Authorisation = 0xA0 };

    static constexpr int DataLength = 128;
    static constexpr int MaxLockNumber = 16;
    // The hotel of a new simulated reader's blank card: fields 010004.
    static constexpr std::int32_t DefaultHotelCoId = 65540;

    std::uint8_t type = Blank;
    std::uint8_t coIdHigh = 0;
    std::uint16_t coIdLow = 0;
    std::uint8_t options = 0;
    std::uint8_t priority = 0;
    std::uint8_t cardNumber = 0;
    QByteArray serial = "00000001";   // 8 hex digits
    QByteArray start = "0000000000";
    QByteArray end = "0000000000";
    QByteArray lockNumber;

    // The hotel the card belongs to, read as the station reads it.
    std::int32_t coId() const { return std::int32_t(coIdLow % 16384) + std::int32_t(coIdHigh) * 65536; }
    // Sets the CoID fields; false when the value cannot be carried (high part above 255 or low part
    // of 16384 and more, which would read back as another hotel).
    bool setCoId(std::int32_t value);

    QByteArray data() const;
    // The card in a data text; nothing when the text is not a readable card of this lock system.
    static std::optional<SimulatedCard> parse(const QByteArray &data);

    // A blank card of the hotel; nothing when the CoID cannot be carried.
    static std::optional<SimulatedCard> blank(std::int32_t coId, const QByteArray &serial);
};

// A serial as 8 upper-case hex digits; false when the text is not 1 to 8 hex digits.
bool NormaliseSerial(const QString &text, QByteArray *serial);
