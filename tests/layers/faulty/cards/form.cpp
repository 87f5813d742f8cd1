// A form in the core.
#include "ui/grid/tdbgridex.h"
