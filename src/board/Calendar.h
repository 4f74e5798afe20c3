#pragma once
// Board names from the clock, in UTC: "daily-2027-01-03" and "weekly-2027-W01" (ISO weeks: a
// week belongs to the year of its Thursday), and the ISO-8601 text of a moment.
#include <cstdint>
#include <string>

namespace qmx::board {

std::string DailyBoard(int64_t millis);
std::string WeeklyBoard(int64_t millis);
std::string IsoTime(int64_t millis);  // "2027-01-03T02:00:00Z"
int64_t NowMillis();

}  // namespace qmx::board
