/*
 * Builds the transport options from two "Internet" settings of the station, each read with an
 * empty default and trimmed.
 */
#include "core/datamodule/netsettings.h"
#include "core/datamodule/paramstore.h"

NetOptions stationNetOptions()
{
    NetOptions options;
    options.proxy = ReadParam(QStringLiteral("Internet"), QStringLiteral("Proxy"), QString()).trimmed();
    options.caFile = ReadParam(QStringLiteral("Internet"), QStringLiteral("Sertifika Dosyasi"), QString()).trimmed();
    return options;
}
