#include "core/services/services.h"

Q_LOGGING_CATEGORY(lcServices, "kartbas.services")

static Services *g_current = nullptr;

void warnMissingService(const char *what)
{
    qCWarning(lcServices, "%s is missing: the program must provide it at its start", what);
}

void reportMissingService(const char *what)
{
    warnMissingService(what);
    Q_ASSERT_X(false, "reportMissingService", what);
}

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
    if (!g_current) {
        reportMissingService("The service registry");
        g_current = new Services;   // lives as long as the process; providers may be registered at any time
    }
    return *g_current;
}
