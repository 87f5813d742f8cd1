// Allowed: lower ranks, the core and widgets.
#include "ui/stdforms/tfstddev.h"
#include "../dialogs/qtuserdialogs.h"
#include "core/datamodule/tfsdm.h"
#include <QWidget>
