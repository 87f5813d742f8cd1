/*
 * Each accessor returns one function-local static, built at its first call.
 */
#include "core/datamodule/runvalues.h"

RunConstants &Run()
{
    static RunConstants constants;
    return constants;
}

UserValues &User()
{
    static UserValues values;
    return values;
}
