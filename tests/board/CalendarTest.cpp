// Board names from the clock, in UTC, against dates worked out by hand (ISO weeks at the turn of
// a year are the ones that go wrong).
#include <gtest/gtest.h>

#include "board/Calendar.h"

namespace qmx::board {
namespace {

struct DateCase {
    int64_t millis;
    const char* daily;
    const char* weekly;
    const char* iso;
};

TEST(BoardCalendar, DailyAndWeeklyBoardsInUtc) {
    const DateCase cases[] = {
        {1798941600000, "daily-2027-01-03", "weekly-2026-W53", "2027-01-03T02:00:00Z"},  // a Sunday
        {1799020800000, "daily-2027-01-04", "weekly-2027-W01", "2027-01-04T00:00:00Z"},
        {1735560000000, "daily-2024-12-30", "weekly-2025-W01", "2024-12-30T12:00:00Z"},
        {1609718399000, "daily-2021-01-03", "weekly-2020-W53", "2021-01-03T23:59:59Z"},
        {1609372800000, "daily-2020-12-31", "weekly-2020-W53", "2020-12-31T00:00:00Z"},
        {1781512205000, "daily-2026-06-15", "weekly-2026-W25", "2026-06-15T08:30:05Z"},
        {951782400000, "daily-2000-02-29", "weekly-2000-W09", "2000-02-29T00:00:00Z"},
        {-1000, "daily-1969-12-31", "weekly-1970-W01", "1969-12-31T23:59:59Z"},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(DailyBoard(c.millis), c.daily) << c.iso;
        EXPECT_EQ(WeeklyBoard(c.millis), c.weekly) << c.iso;
        EXPECT_EQ(IsoTime(c.millis), c.iso);
    }
}

}  // namespace
}  // namespace qmx::board
