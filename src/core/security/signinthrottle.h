#pragma once
#include <QString>

// Failed sign-ins slow the next attempt of the same user code down, in the database so that every
// station and kartbasctl process shares it: the first two failures cost nothing (a typing slip), then
// each failure doubles the wait, 1, 2, 4 … up to 30 s. A successful sign-in forgets the failures.
namespace SignInThrottle {

// The wait after that many failures, in seconds.
int delayAfter(int failures);

// Takes the turn of an attempt for the code: 0 when it may be checked now (the turn is taken, so that
// processes trying at the same moment do not all get one), else the seconds still to wait.
int claimAttempt(const QString &userCode);
// A failed attempt: counted, the next turn moved on, and recorded in the log with the computer's name.
void recordFailure(const QString &userCode);
// A successful sign-in.
void reset(const QString &userCode);

}   // namespace SignInThrottle
