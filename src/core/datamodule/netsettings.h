#pragma once
#include "core/net/netoptions.h"

// The station's network settings (section "Internet"): "Proxy" ("" the environment's, "direct" none,
// or the proxy's address) and "Sertifika Dosyasi" (a PEM file of further trusted authorities), over
// the transport's defaults.
NetOptions stationNetOptions();
