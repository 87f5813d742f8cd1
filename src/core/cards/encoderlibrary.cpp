/*
 * Picks the card encoder named by the computer parameter and turns the encoder's fixed-size card
 * buffers into byte arrays.
 */
#include "core/cards/encoderlibrary.h"
#include "core/cards/simulatedencoder.h"
#include "core/cards/vendorencoder.h"
#include "core/datamodule/paramstore.h"
#include "core/util/programfolder.h"

#include <cstring>

QByteArray BufferText(const char *buffer, int size)
{
    // The text stops at the first NUL or after size bytes when none comes sooner; a null buffer
    // gives an empty array.
    return buffer ? QByteArray(buffer, int(::strnlen(buffer, size_t(size)))) : QByteArray();
}

std::unique_ptr<EncoderLibrary> OpenEncoderLibrary(QString *error)
{
    const QString name =
        ReadComputerParam(QStringLiteral("KapiKart"), QStringLiteral("Encoder Kutuphanesi"), QString()).trimmed();
    if (name.isEmpty())
        return std::make_unique<SimulatedEncoder>(SimulatedEncoder::defaultFolder());
    // A name starting with "/" is used as given; any other is resolved through ProgramFolder.
    const QString path = name.startsWith(QLatin1Char('/')) ? name : ProgramFolder::resolve(name);
    return VendorEncoderLibrary::load(path, error);
}
