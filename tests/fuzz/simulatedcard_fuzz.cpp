// Card data of the simulated lock system as its decoders get it (a card on the reader, a text handed
// to GetGuest…ByCardDataStr): no input overruns a buffer, a readable card is written back the same,
// and the decoders report what the card holds.
#include "fuzzsupport.h"

#include "core/cards/simulatedcard.h"
#include "core/cards/simulatedencoder.h"

#include <cstring>
#include <memory>

namespace {

QString text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding());
}

bool sameCard(const SimulatedCard &a, const SimulatedCard &b)
{
    return a.type == b.type && a.coIdHigh == b.coIdHigh && a.coIdLow == b.coIdLow && a.options == b.options
        && a.priority == b.priority && a.cardNumber == b.cardNumber && a.serial == b.serial && a.start == b.start
        && a.end == b.end && a.lockNumber == b.lockNumber;
}

// A decoder call with output buffers of exactly the size the library may fill, so a longer write is
// caught; returns the result and the output text.
template <typename Call> std::int16_t decode(Call call, const QByteArray &data, QByteArray *output)
{
    const QByteArray input = data + '\0';
    std::unique_ptr<char[]> in(new char[size_t(input.size())]);
    std::memcpy(in.get(), input.constData(), size_t(input.size()));
    std::unique_ptr<char[]> out(new char[EncoderLibrary::ShortOutputSize]());
    const std::int16_t r = call(in.get(), out.get());
    *output = BufferText(out.get(), EncoderLibrary::ShortOutputSize);
    return r;
}

void checkCard(const QByteArray &data)
{
    const std::optional<SimulatedCard> card = SimulatedCard::parse(data);
    if (card) {
        const QByteArray written = card->data();
        FUZZ_CHECK(written.size() == SimulatedCard::DataLength, text(written));
        const std::optional<SimulatedCard> again = SimulatedCard::parse(written);
        FUZZ_CHECK(again && sameCard(*card, *again), text(data) + QStringLiteral(" -> ") + text(written));
        FUZZ_CHECK(again->data() == written, text(written));
    }

    // The decoders get a NUL-terminated text: what they see ends at the first NUL.
    const int nul = data.indexOf('\0');
    const QByteArray seen = nul < 0 ? data : data.left(nul);
    const std::optional<SimulatedCard> seenCard = SimulatedCard::parse(seen);
    SimulatedEncoder encoder(FuzzScratchFolder() + QStringLiteral("reader"));
    const std::int32_t coId = seenCard ? seenCard->coId() : SimulatedCard::DefaultHotelCoId;
    for (const std::int32_t hotel : {coId, coId + 1}) {
        QByteArray expiry, lock;
        const std::int16_t e =
            decode([&](const char *in, char *out) { return encoder.GetGuestETimeByCardDataStr(hotel, in, out); }, data,
                   &expiry);
        const std::int16_t l =
            decode([&](const char *in, char *out) { return encoder.GetGuestLockNoByCardDataStr(hotel, in, out); }, data,
                   &lock);
        const QString what = text(data) + QStringLiteral(" hotel ") + QString::number(hotel);
        const bool own = seenCard && hotel == seenCard->coId();
        const bool guest = own && seenCard->type == SimulatedCard::Guest;
        FUZZ_CHECK((e == SimulatedEncoder::Decoded) == guest,
                   what + QStringLiteral(" expiry result ") + QString::number(e));
        if (guest) {
            FUZZ_CHECK(expiry == seenCard->end, what + QStringLiteral(" expiry ") + text(expiry));
            FUZZ_CHECK(
                l == (seenCard->lockNumber.isEmpty() ? SimulatedEncoder::NoLockNumber : SimulatedEncoder::Decoded),
                what + QStringLiteral(" lock result ") + QString::number(l));
            // The station takes the lock number as the text of the output buffer.
            if (l == SimulatedEncoder::Decoded)
                FUZZ_CHECK(lock == seenCard->lockNumber, what + QStringLiteral(" lock ") + text(lock));
        } else {
            FUZZ_CHECK(l == e, what + QStringLiteral(" lock result ") + QString::number(l));
        }
        if (seenCard && !own)
            FUZZ_CHECK(e == SimulatedEncoder::DecoderOtherHotel,
                       what + QStringLiteral(" result ") + QString::number(e));
        if (!seenCard)
            FUZZ_CHECK(e == SimulatedEncoder::InvalidData, what + QStringLiteral(" result ") + QString::number(e));
    }
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const QByteArray data = FuzzBytes(bytes, size);
    checkCard(data);
    // The check digits are hard to hit by chance; the same text with matching ones reaches the fields.
    if (data.size() == SimulatedCard::DataLength) {
        unsigned sum = 0;
        for (int i = 0; i < SimulatedCard::DataLength - 2; ++i)
            sum += static_cast<unsigned char>(data.at(i));
        checkCard(data.left(SimulatedCard::DataLength - 2)
                  + QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0'));
    }
    return 0;
}
