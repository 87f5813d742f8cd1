// A folder nobody ranked.
#include "ui/grid/datagrid.h"
