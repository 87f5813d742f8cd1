// Allowed: lower layers only.
#include "core/grid/gridfiltersql.h"
#include "../datamodule/tfsdm.h"
