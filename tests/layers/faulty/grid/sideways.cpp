// Beside its own rank without a decision.
#include "core/security/login.h"
