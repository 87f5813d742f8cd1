/*
 * Uses a registered TimeSource service, else the system clock.
 */
#include "core/util/clock.h"

#include "core/services/services.h"

QDateTime Clock::now()
{
    const TimeSource *source = service<TimeSource>();
    return source ? source->now() : QDateTime::currentDateTime();
}
