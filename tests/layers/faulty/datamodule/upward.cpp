// Reaches up: the console is above the data module.
#include "core/console/tfkonsol.h"
