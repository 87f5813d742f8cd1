#pragma once
#include <QDateTime>

// The station's clock. Tests fix "now" so card validity, log times and the program date are
// repeatable; everything in the core asks this clock instead of QDateTime directly.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // A fixed time for tests; an invalid value goes back to the system clock.
    static void setFixed(const QDateTime &fixed);
};
