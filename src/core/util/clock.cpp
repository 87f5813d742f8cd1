#include "clock.h"

#include "services/services.h"

QDateTime Clock::now()
{
    const TimeSource *source = service<TimeSource>();
    return source ? source->now() : QDateTime::currentDateTime();
}
