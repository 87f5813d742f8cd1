// Compiled by the test "old_include_form", which expects the compiler to refuse it: src/ is the only
// include root, so a header is named with its layer ("core/grid/…", "ui/grid/…").
#include "grid/gridfiltersql.h"
