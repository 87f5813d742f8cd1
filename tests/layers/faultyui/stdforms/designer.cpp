// The standard form reaching up into its designer.
#include "ui/designer/formdesign.h"
