// Beside its own rank without a decision.
#include "ui/config/tfconfig.h"
