#pragma once
#include <QDateTime>

// Where the time comes from (a service): the system clock unless something else is provided.
class TimeSource
{
public:
    virtual ~TimeSource() = default;
    virtual QDateTime now() const = 0;
};

// A clock that stands still until moved: tests and benchmarks make card validity, log times and the
// program date repeatable with it.
class FixedClock : public TimeSource
{
public:
    explicit FixedClock(const QDateTime &at = QDateTime()) : m_at(at) {}
    QDateTime now() const override { return m_at; }
    void set(const QDateTime &at) { m_at = at; }

private:
    QDateTime m_at;
};

// The station's clock: everything in the core asks it instead of QDateTime directly.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
};
