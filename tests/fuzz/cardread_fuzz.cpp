// What the station makes of the card on the reader (the simulated reader's Card.txt holds the bytes):
// the card data it reads, the card number and the CoID it takes from it, and the simulated encoder's
// writes on that card. The station's reading must agree with the lock system's own.
#include "fuzzsupport.h"

#include "core/cards/cardoperations.h"
#include "core/cards/simulatedcard.h"
#include "core/cards/simulatedencoder.h"

#include <QDir>
#include <cstring>
#include <memory>

namespace {

QString text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding());
}

// The data text as ReadCard hands it over: the file without a final line break, up to the first NUL,
// at most a full buffer.
QByteArray expectedCardData(QByteArray file)
{
    if (file.size() > SimulatedEncoder::MaxCardFileSize)
        return QByteArray();
    if (file.endsWith('\n'))
        file.chop(1);
    if (file.endsWith('\r'))
        file.chop(1);
    const int nul = file.indexOf('\0');
    if (nul >= 0)
        file.truncate(nul);
    return file.left(EncoderLibrary::CardDataSize);
}

void checkReader(const QByteArray &file)
{
    const QString folder = FuzzScratchFolder() + QStringLiteral("Encoder/");
    WriteScratchFile(QStringLiteral("Encoder/Card.txt"), file);

    CardOperations station(std::make_unique<SimulatedEncoder>(folder));
    const QByteArray expected = expectedCardData(file);
    const bool valid = station.ReadValidCard();
    FUZZ_CHECK(valid == expected.startsWith("551501"), text(file));
    if (valid) {
        FUZZ_CHECK(station.cardData() == expected, text(file) + QStringLiteral(" read ") + text(station.cardData()));
        QString error;
        const std::optional<std::int32_t> coId = station.CardCompanyId(&error);
        FUZZ_CHECK(coId.has_value() == error.isEmpty(), text(file) + QStringLiteral(" error ") + error);
        // A card the lock system can read carries the hotel the station reads from it.
        if (const std::optional<SimulatedCard> card = SimulatedCard::parse(SimulatedEncoder(folder).cardData())) {
            const std::int32_t hotel = card->serial == "FFFFFFFF" ? 0 : card->coId();
            FUZZ_CHECK(coId == hotel,
                       text(file) + QStringLiteral(" CoID ") + QString::number(coId.value_or(-1))
                           + QStringLiteral(" card ") + QString::number(hotel));
        }
    }

    // The encoder's writes on this card: only a readable blank or guest card of the hotel is written,
    // and the written card reads back with what was asked.
    SimulatedEncoder encoder(folder);
    const std::optional<SimulatedCard> before = SimulatedCard::parse(encoder.cardData());
    const std::int32_t hotel = before ? before->coId() : SimulatedCard::DefaultHotelCoId;
    std::unique_ptr<char[]> out(new char[EncoderLibrary::CardDataSize]);
    const std::int32_t r = encoder.GuestCard(1, hotel, 7, 5, 1, 0, "2603051400", "2603081200", "105", out.get());
    if (file.size() > SimulatedEncoder::MaxCardFileSize) {
        FUZZ_CHECK(r == SimulatedEncoder::NoCard, QString::number(r));
        return;
    }
    const bool writable = before && (before->type == SimulatedCard::Blank || before->type == SimulatedCard::Guest);
    FUZZ_CHECK((r == SimulatedEncoder::Done) == writable, text(file) + QStringLiteral(" result ") + QString::number(r));
    if (r != SimulatedEncoder::Done)
        return;
    const std::optional<SimulatedCard> written = SimulatedCard::parse(encoder.cardData());
    FUZZ_CHECK(written && written->type == SimulatedCard::Guest && written->coId() == hotel
                   && written->serial == before->serial && written->lockNumber == "105" && written->end == "2603081200"
                   && written->cardNumber == 7,
               text(file) + QStringLiteral(" written ") + text(encoder.cardData()));
    FUZZ_CHECK(QByteArray(out.get(), EncoderLibrary::CardDataSize).startsWith(encoder.cardData()),
               text(encoder.cardData()));
    FUZZ_CHECK(encoder.CardErase(1, hotel, out.get()) == SimulatedEncoder::Done, text(encoder.cardData()));
    const std::optional<SimulatedCard> erased = SimulatedCard::parse(encoder.cardData());
    FUZZ_CHECK(erased && erased->type == SimulatedCard::Blank && erased->coId() == hotel
                   && erased->serial == before->serial && erased->lockNumber.isEmpty(),
               text(encoder.cardData()));
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    QDir().mkpath(FuzzScratchFolder() + QStringLiteral("Encoder"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const QByteArray file = FuzzBytes(bytes, size);
    checkReader(file);
    // The check digits are hard to hit by chance; the same file with matching ones reaches the fields.
    if (file.size() >= SimulatedCard::DataLength) {
        unsigned sum = 0;
        for (int i = 0; i < SimulatedCard::DataLength - 2; ++i)
            sum += static_cast<unsigned char>(file.at(i));
        QByteArray fixed = file;
        fixed.replace(SimulatedCard::DataLength - 2, 2,
                      QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0'));
        checkReader(fixed);
    }
    return 0;
}
