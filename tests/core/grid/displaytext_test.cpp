/*
 * GridDisplayText turns a value into grid text by field kind. Date-times show day.month.year and
 * hours:minutes, and a midnight time is dropped. Times kept alone, whether as bare text or dated
 * 1899-12-30 or 1900-01-01, show only the time, even 00:00, without seconds. An invalid value
 * shows empty.
 */
#include "core/grid/gridfield.h"

#include <QDateTime>
#include <gtest/gtest.h>

TEST(GridDisplayText, DatesTimesAndTimesKeptAlone)
{
    struct Case {
        GridFieldKind kind;
        QVariant value;
        const char *shown;
    } cases[] = {
        {GridFieldKind::DateTime, QStringLiteral("2026-03-05 14:30:00"), "05.03.2026 14:30"},
        {GridFieldKind::DateTime, QStringLiteral("2026-03-05 00:00:00"), "05.03.2026"},
        {GridFieldKind::Date, QStringLiteral("2026-03-05 00:00:00"), "05.03.2026"},
        // Times kept alone, in the forms the databases hand them over.
        {GridFieldKind::DateTime, QStringLiteral("14:30:00"), "14:30"},
        {GridFieldKind::DateTime, QStringLiteral("1899-12-30 12:00:00"), "12:00"},
        {GridFieldKind::DateTime, QStringLiteral("1899-12-30 00:00:00"), "00:00"},
        {GridFieldKind::DateTime, QDateTime(QDate(1900, 1, 1), QTime(9, 5)), "09:05"},
        {GridFieldKind::Timestamp, QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)), "23:59"},
        {GridFieldKind::DateTime, QVariant(), ""},
    };
    for (const Case &c : cases) {
        GridField f;
        f.name = QStringLiteral("COUTSAAT");
        f.kind = c.kind;
        // The value's text labels a failing case.
        EXPECT_EQ(GridDisplayText(f, c.value).toStdString(), c.shown) << c.value.toString().toStdString();
    }
}
