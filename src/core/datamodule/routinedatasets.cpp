/*
 * Tracks the most recently built dataset set in one global pointer, cleared only by that set's own
 * destructor.
 */
#include "core/datamodule/routinedatasets.h"

static SqlRoutineDatasets *g_current = nullptr;

SqlRoutineDatasets *SqlRoutineDatasets::current()
{
    return g_current;
}

SqlRoutineDatasets::SqlRoutineDatasets()
{
    g_current = this;
}

SqlRoutineDatasets::~SqlRoutineDatasets()
{
    if (g_current == this)
        g_current = nullptr;
}
