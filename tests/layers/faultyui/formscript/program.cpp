// The command-line program's code in a form.
#include "ctl/commands.h"
