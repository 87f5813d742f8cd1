// kartbasctl encoder … / card …: the simulated encoder's reader, and the card operations of the
// key-card console without its window. Every card command is a run of its own: it signs in and runs
// the console's start-up check first, as the console's first showing does.
#include "ctl/secretoptions.h"
#include "ctl/consoledialogs.h"
#include "ctl/ctlcommands.h"

#include "core/cards/cardoperations.h"
#include "core/cards/keycardobjects.h"
#include "core/cards/simulatedencoder.h"
#include "core/datamodule/paramstore.h"
#include "core/datamodule/tfsdm.h"
#include "core/dataset/tddset.h"
#include "core/security/passwords.h"
#include "core/security/signin.h"

#include <cstdio>

namespace {

// Cards of another hotel: any hotel but the one of this station.
constexpr std::int32_t kForeignHotel = 0x7F0001;
// The second foreign CoID is used only when this station's own CoID equals the first, so a
// --foreign card never carries the station's hotel.
constexpr std::int32_t kOtherForeignHotel = 0x7E0002;

// The CoID the station keeps under KapiKart / SomKart CoID; callers take 0 as none stored.
std::int32_t storedCoId()
{
    return ParamToInt(ReadParam(QStringLiteral("KapiKart"), QStringLiteral("SomKart CoID"), QString()), 0);
}

// The home's simulated reader; nothing when the station drives a vendor library.
std::unique_ptr<SimulatedEncoder> simulatedReader()
{
    // The library name is a per-computer parameter; any non-blank value means a vendor library,
    // and the refusal is printed here so callers only return 1.
    const QString library =
        ReadComputerParam(QStringLiteral("KapiKart"), QStringLiteral("Encoder Kutuphanesi"), QString()).trimmed();
    if (!library.isEmpty()) {
        refuse(QStringLiteral("this station uses the encoder library ") + library
               + QStringLiteral("; cards are placed on that encoder by hand"));
        return nullptr;
    }
    return std::make_unique<SimulatedEncoder>(SimulatedEncoder::defaultFolder());
}

// Builds the card text, or takes it verbatim with --data, and hands it to the simulated reader; it
// opens the data module for the parameters but does not sign in.
int placeCard(CtlContext &ctx)
{
    const QStringList kinds = {QStringLiteral("--blank"), QStringLiteral("--foreign"),
                               QStringLiteral("--authorisation"), QStringLiteral("--data")};
    int given = 0;
    for (const QString &k : kinds)
        given += hasFlag(ctx.args, k) ? 1 : 0;
    // --blank adds nothing beyond the default, but it still counts here, so it cannot be combined
    // with another kind. Exit code 2 marks a bad argument, 1 a failed run.
    if (given > 1)
        return refuse(QStringLiteral("give one of --blank, --foreign, --authorisation COID, --data TEXT"), 2);
    if (!openDataModule())
        return 1;
    std::unique_ptr<SimulatedEncoder> reader = simulatedReader();
    if (!reader)
        return 1;

    QByteArray data;
    if (hasFlag(ctx.args, QStringLiteral("--data"))) {
        // The flag must have a following argument; that argument, even empty, is taken as the card
        // text.
        if (ctx.args.indexOf(QStringLiteral("--data")) + 1 >= ctx.args.size())
            return refuse(QStringLiteral("--data needs the card data text"), 2);
        const QString text = optionValue(ctx.args, QStringLiteral("--data"));
        data = text.toLatin1();
        // Characters outside Latin-1 turn into '?' in toLatin1, so the round trip differs and text
        // such as "ş" is refused.
        if (QString::fromLatin1(data) != text)
            return refuse(QStringLiteral("card data is 8-bit text"), 2);
    } else {
        QByteArray serial;
        // --number is read only on this path, so it is ignored when --data is given.
        if (hasFlag(ctx.args, QStringLiteral("--number"))) {
            if (!NormaliseSerial(optionValue(ctx.args, QStringLiteral("--number")), &serial))
                return refuse(QStringLiteral("--number takes 1 to 8 hexadecimal digits"), 2);
        } else {
            QString serialError;
            // Without --number the reader hands out the next serial; an empty result carries the
            // reason in serialError.
            serial = reader->nextSerial(&serialError);
            if (serial.isEmpty())
                return refuse(serialError);
        }
        // A station with no stored CoID makes cards of the simulated default hotel.
        const std::int32_t own = storedCoId() != 0 ? storedCoId() : SimulatedCard::DefaultHotelCoId;
        std::int32_t hotel = own;
        SimulatedCard::Type type = SimulatedCard::Blank;
        if (hasFlag(ctx.args, QStringLiteral("--foreign"))) {
            hotel = own == kForeignHotel ? kOtherForeignHotel : kForeignHotel;
        } else if (hasFlag(ctx.args, QStringLiteral("--authorisation"))) {
            bool ok = false;
            // The given CoID is taken as is, even when it equals this station's.
            hotel = optionValue(ctx.args, QStringLiteral("--authorisation")).toInt(&ok);
            if (!ok)
                return refuse(QStringLiteral("--authorisation needs the hotel's CoID (a whole number)"), 2);
            type = SimulatedCard::Authorisation;
        }
        // blank gives nothing for a CoID outside the range the message states; the refusal then
        // counts as a bad argument.
        std::optional<SimulatedCard> card = SimulatedCard::blank(hotel, serial);
        if (!card)
            return refuse(QStringLiteral("CoID %1 cannot be carried on a card (at most 255 x 65536 + 16383, "
                                         "low part below 16384)")
                              .arg(hotel),
                          2);
        // The kind is set on the built blank card before it is turned into text.
        card->type = type;
        data = card->data();
    }
    QString error;
    // On failure error holds the reader's reason, printed by refuse with exit code 1.
    if (!reader->placeCard(data, &error))
        return refuse(error);
    // The placed text is echoed in Latin-1, the same form it was checked in.
    say(QStringLiteral("Card placed on the encoder: ") + QString::fromLatin1(data));
    return 0;
}

int removeCard(CtlContext &)
{
    if (!openDataModule())
        return 1;
    std::unique_ptr<SimulatedEncoder> reader = simulatedReader();
    if (!reader)
        return 1;
    // Removing when no card is there still succeeds, so the command can be repeated.
    if (!reader->hasCard()) {
        say(QStringLiteral("No card on the encoder"));
        return 0;
    }
    // cardFile names what could not be removed.
    if (!reader->removeCard())
        return refuse(QStringLiteral("cannot remove ") + reader->cardFile());
    say(QStringLiteral("Card removed from the encoder"));
    return 0;
}

// Reads through the encoder library the station opens rather than simulatedReader, so no
// encoder-library parameter stops it; the text is decoded as a simulated card only when it parses
// as one.
int showCard(CtlContext &)
{
    if (!openDataModule())
        return 1;
    QString error;
    std::unique_ptr<EncoderLibrary> library = OpenEncoderLibrary(&error);
    if (!library)
        return refuse(error);
    // The device is initialised before ReadCard; a non-zero result is reported as no card and ends
    // the run with 1.
    library->initializeUSB(CardOperations::DeviceNumber);
    // One byte beyond CardDataSize and zero filled, so a full read still ends in a NUL.
    char buffer[EncoderLibrary::CardDataSize + 1] = {};
    const std::int32_t r = library->ReadCard(CardOperations::DeviceNumber, buffer);
    if (r != 0) {
        say(QStringLiteral("No card on the encoder (ReadCard %1)").arg(r));
        return 1;
    }
    const QByteArray data = BufferText(buffer, EncoderLibrary::CardDataSize);
    say(QStringLiteral("Card data: ") + QString::fromLatin1(data));
    // Text that is not in the simulated format still gets the raw line above and the decoder
    // results below.
    if (const std::optional<SimulatedCard> card = SimulatedCard::parse(data)) {
        const char *type = card->type == SimulatedCard::Blank ? "blank"
            : card->type == SimulatedCard::Guest              ? "guest"
            : card->type == SimulatedCard::Authorisation      ? "authorisation"
                                                              : "unknown";
        say(QStringLiteral("Kind: %1, hotel CoID %2, serial %3")
                .arg(QLatin1String(type))
                .arg(card->coId())
                .arg(QString::fromLatin1(card->serial)));
        // Option bit 1 is the dead bolt and bit 2 the public door: options 3 prints both on.
        if (card->type == SimulatedCard::Guest)
            say(QStringLiteral("Start %1, end %2, lock number %3, priority %4, dead bolt %5, public door %6")
                    .arg(QString::fromLatin1(card->start), QString::fromLatin1(card->end),
                         QString::fromLatin1(card->lockNumber))
                    .arg(card->priority)
                    .arg(card->options & 1 ? "on" : "off")
                    .arg(card->options & 2 ? "on" : "off"));
    }
    // The decoders run with the stored CoID even when it is 0, and their result codes are printed
    // as they come; lock number and expiry are added only for a result of 0.
    const std::int32_t coId = storedCoId();
    char lock[EncoderLibrary::ShortOutputSize + 1] = {};
    char expiry[EncoderLibrary::ShortOutputSize + 1] = {};
    const std::int16_t lockResult = library->GetGuestLockNoByCardDataStr(coId, data.constData(), lock);
    const std::int16_t expiryResult = library->GetGuestETimeByCardDataStr(coId, data.constData(), expiry);
    say(QStringLiteral("Decoders with the stored CoID %1:").arg(coId));
    say(QStringLiteral("  GetGuestLockNoByCardDataStr = %1%2")
            .arg(lockResult)
            .arg(lockResult == 0 ? QStringLiteral(", lock number ")
                         + QString::fromLatin1(BufferText(lock, EncoderLibrary::ShortOutputSize))
                                 : QString()));
    say(QStringLiteral("  GetGuestETimeByCardDataStr = %1%2")
            .arg(expiryResult)
            .arg(expiryResult == 0 ? QStringLiteral(", expiry ")
                         + QString::fromLatin1(BufferText(expiry, EncoderLibrary::ShortOutputSize))
                                   : QString()));
    return 0;
}

// Opens the station's database, makes sure of the key-card objects, signs in and runs the start-up
// check; then the operation. 0 only when it succeeded and no error was shown on the way.
int withCards(CtlContext &ctx, const std::function<bool(CardOperations &)> &operation)
{
    if (!openDataModule())
        return 1;
    EnsureKeyCardObjects();
    if (!signInForCommand(ctx))
        return 1;
    CardOperations cards;
    // Errors that the start-up check shows are counted by the dialogs, so they fail the run even
    // when the operation itself returns true.
    cards.startupCheck();
    const bool ok = operation(cards);
    return ok && !ctx.dialogs->errorShown() ? 0 : 1;
}

// Both options must parse as whole numbers; the outputs are written even when one fails, but
// callers then refuse.
bool guestKey(const CtlContext &ctx, qint64 *kno, qint64 *sira)
{
    bool a = false, b = false;
    *kno = optionValue(ctx.args, QStringLiteral("--kno")).toLongLong(&a);
    *sira = optionValue(ctx.args, QStringLiteral("--sira")).toLongLong(&b);
    return a && b;
}

// Prints nothing for a row that is not present; an empty card number shows as "(none)".
void showGuest(const GuestRow &g)
{
    if (g.present)
        say(QStringLiteral("Guest %1/%2, room %3: card number %4, keys of the reservation %5")
                .arg(g.KNO)
                .arg(g.SIRA)
                .arg(g.ODANO, g.MKARTNO.isEmpty() ? QStringLiteral("(none)") : g.MKARTNO)
                .arg(g.ANAHTAR));
}

int writeCard(CtlContext &ctx)
{
    CardWriteRequest request;
    request.deadBolt = hasFlag(ctx.args, QStringLiteral("--dead-bolt"));
    request.publicDoor = hasFlag(ctx.args, QStringLiteral("--public-door"));
    bool ok = true;
    // Priority is 5 when --priority is absent; anything outside 0 to 10 or not a number is
    // refused.
    request.priority = optionValue(ctx.args, QStringLiteral("--priority"), QStringLiteral("5")).toInt(&ok);
    if (!ok || request.priority < 0 || request.priority > 10)
        return refuse(QStringLiteral("--priority takes 0 to 10"), 2);
    qint64 kno = 0, sira = 0;
    // --manual takes precedence: with it --kno and --sira are not read; all three manual values
    // must be given and both times must parse.
    if (hasFlag(ctx.args, QStringLiteral("--manual"))) {
        request.page = CardWriteRequest::Page::Manual;
        request.manualRoom = optionValue(ctx.args, QStringLiteral("--room"));
        request.manualStart = ParseCardTime(optionValue(ctx.args, QStringLiteral("--from")));
        request.manualEnd = ParseCardTime(optionValue(ctx.args, QStringLiteral("--to")));
        if (request.manualRoom.isEmpty() || !request.manualStart.isValid() || !request.manualEnd.isValid())
            return refuse(QStringLiteral("card write --manual needs --room R --from YYMMDDHHMM --to YYMMDDHHMM"), 2);
    } else if (!guestKey(ctx, &kno, &sira)) {
        return refuse(QStringLiteral("card write needs --kno K --sira S (whole numbers), or --manual"), 2);
    }
    // Argument checks run before withCards, so bad arguments end with 2 without opening the
    // database or signing in.
    return withCards(ctx, [&](CardOperations &cards) {
        // The console's "MANUAL" page opens only with the manual card password (when one is set).
        if (request.page == CardWriteRequest::Page::Manual) {
            QString secretError;
            // A given manual password is queued as the answer to the prompt below; with none given
            // nothing is queued.
            if (const std::optional<QString> p =
                    SecretOption(ctx.args, QStringLiteral("manual-password"), "KARTBAS_MANUAL_PASSWORD", &secretError))
                ctx.dialogs->queueAnswer(*p);
            else if (!secretError.isEmpty())
                return refuse(secretError, 2) == 0;
            // When AskPassword returns false the operation ends before any card is written.
            if (!AskPassword(QStringLiteral("Manuel Kart Sifresi")))
                return false;
        }
        TDDSet list;
        // Only the Oto page writes for a guest row; list stays in scope so the same dataset can
        // read the row again after the write.
        if (request.page == CardWriteRequest::Page::Oto) {
            request.guest = OpenGuestRow(list, kno, sira);
            if (!request.guest.present) {
                refuse(QStringLiteral("no guest %1/%2 in the guest list (VWFO_REZKISI)").arg(kno).arg(sira));
                return false;
            }
        }
        const CardOutcome outcome = cards.writeGuestCard(request);
        // When the outcome asks for the list to be reopened, the guest row is read again and
        // printed, showing its card number after the write.
        if (request.page == CardWriteRequest::Page::Oto && outcome.list == GuestListAfter::Reopen)
            showGuest(OpenGuestRow(list, kno, sira));
        return outcome.ok;
    });
}

int clearNumber(CtlContext &ctx)
{
    qint64 kno = 0, sira = 0;
    if (!guestKey(ctx, &kno, &sira))
        return refuse(QStringLiteral("card clear-number needs --kno K --sira S (whole numbers)"), 2);
    return withCards(ctx, [&](CardOperations &cards) {
        TDDSet list;
        const GuestRow guest = OpenGuestRow(list, kno, sira);
        if (!guest.present) {
            refuse(QStringLiteral("no guest %1/%2 in the guest list (VWFO_REZKISI)").arg(kno).arg(sira));
            return false;
        }
        // A guest with no card number succeeds without calling clearCardNumber.
        if (guest.MKARTNO.isEmpty()) {
            say(QStringLiteral("No card number is recorded for this guest"));
            return true;
        }
        const CardOutcome outcome = cards.clearCardNumber(guest);
        if (outcome.list == GuestListAfter::Reopen)
            showGuest(OpenGuestRow(list, kno, sira));
        return outcome.ok;
    });
}

// Each registration is a namespace-scope object, so its command is registered during the static
// initialisation of this file.
CtlRegistration placeCommand(
    QStringLiteral("encoder place-card"),
    QStringLiteral(
        "encoder place-card [--blank | --foreign | --authorisation COID | --data TEXT] [--number SERIAL]\n"
        "                               put a card on the simulated encoder (default: a blank card of this hotel)"),
    placeCard);
CtlRegistration removeCommand(QStringLiteral("encoder remove-card"),
                              QStringLiteral("encoder remove-card          take the card off the simulated encoder"),
                              removeCard);
CtlRegistration
    showCommand(QStringLiteral("encoder show"),
                QStringLiteral("encoder show                 the card on the encoder and what the decoders say"),
                showCard);
CtlRegistration
    writeCommand(QStringLiteral("card write"),
                 QStringLiteral("card write --kno K --sira S | --manual --room R --from YYMMDDHHMM --to YYMMDDHHMM "
                                "[--manual-password-file FILE]\n"
                                "           [--priority 0-10] [--dead-bolt] [--public-door]   write a guest card"),
                 writeCard);
// The exit status follows only the outcome's ok flag and any error shown on the way.
CtlRegistration readCommand(
    QStringLiteral("card read"),
    QStringLiteral("card read                    show the card's number, room, lock code and expiry"),
    [](CtlContext &ctx) { return withCards(ctx, [](CardOperations &c) { return c.readCardDetails().ok; }); });
CtlRegistration eraseCommand(QStringLiteral("card erase"),
                             QStringLiteral("card erase --yes             erase the card on the encoder"),
                             [](CtlContext &ctx) {
                                 // eraseCard's own result decides, together with any error shown.
                                 return withCards(ctx, [](CardOperations &c) { return c.eraseCard(); });
                             });
CtlRegistration authoriseCommand(
    QStringLiteral("card authorise"),
    QStringLiteral(
        "card authorise [--system-password-file FILE] store the CoID of the authorisation card on the encoder"),
    [](CtlContext &ctx) {
        // The system password is queued before readAuthorisationCard runs; without one an empty
        // answer is queued, which only an empty system password would match.
        return withCards(ctx, [&](CardOperations &c) {
            QString secretError;
            const std::optional<QString> p =
                SecretOption(ctx.args, QStringLiteral("system-password"), "KARTBAS_SYSTEM_PASSWORD", &secretError);
            // refuse prints the secret option's failure with code 2, but comparing that code with
            // 0 gives false, so the run ends with withCards' 1.
            if (!secretError.isEmpty())
                return refuse(secretError, 2) == 0;
            ctx.dialogs->queueAnswer(p.value_or(QString()));
            return c.readAuthorisationCard();
        });
    });
CtlRegistration clearCommand(QStringLiteral("card clear-number"),
                             QStringLiteral("card clear-number --kno K --sira S   forget the card number of a guest"),
                             clearNumber);
}   // namespace
