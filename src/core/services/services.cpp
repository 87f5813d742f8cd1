#include "core/services/services.h"

static Services *g_current = nullptr;

Services::Services() : m_previous(g_current)
{
    g_current = this;
}

Services::~Services()
{
    // Registries end in the reverse order they began (application, fixture, test).
    if (g_current == this)
        g_current = m_previous;
}

Services &Services::current()
{
    if (!g_current)
        g_current = new Services;   // lives as long as the process; providers may be registered at any time
    return *g_current;
}
