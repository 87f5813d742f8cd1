// Upward through a relative path.
#include <../stdforms/tfstddev.h>
