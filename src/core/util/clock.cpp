#include "clock.h"

static QDateTime g_fixed;

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime &fixed)
{
    g_fixed = fixed;
}
