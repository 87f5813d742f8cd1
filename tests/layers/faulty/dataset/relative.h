// Upward through a relative path.
#include <../stdforms/standardlist.h>
