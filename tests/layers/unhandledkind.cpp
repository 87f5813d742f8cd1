// Compiled by the test "database_kind_switch", which expects the compiler to refuse it: with the
// project's flags a switch over the database kinds that misses one does not build, so a new kind must
// be handled wherever the kinds differ.
#include "core/database/databasekind.h"

int handled(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::SqlServer:
        return 1;
    }
    return 0;
}
