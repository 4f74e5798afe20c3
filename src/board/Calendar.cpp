/*
 * Turns milliseconds since 1970 into UTC board names and timestamps with integer arithmetic alone,
 * so no time zone setting plays a part. DaysOf cuts the time into whole days, and FromDays and
 * ToDays convert between day numbers and dates. Divisions round down rather than towards zero, so
 * times before 1970 work too.
 */
#include "board/Calendar.h"

#include <chrono>
#include <cstdio>

namespace qmx::board {
namespace {

struct Civil {
    int64_t year;
    unsigned month, day;
};

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
Civil FromDays(int64_t z) {
    // Moves day 0 to 1 March of year 0, so a leap day falls at the end of a counted year. For z =
    // 0: era 4, doe 135080, yoe 369, doy 306, mp 10, which gives 1 January; the (m <= 2) at the
    // end lifts 1969 to 1970.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// The inverse of FromDays: January and February count as months 10 and 11 of the year before.
// 1970-01-01 gives era 4 and doe 135080, hence 0.
int64_t ToDays(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t DaysOf(int64_t millis) {
    // Rounds down: -1 ms is second -1 and day -1, the last day of 1969, where plain division would
    // give day 0.
    int64_t s = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
    return s >= 0 ? s / 86400 : (s - 86399) / 86400;
}

}  // namespace

std::string DailyBoard(int64_t millis) {
    Civil c = FromDays(DaysOf(millis));
    char s[40];
    std::snprintf(s, sizeof s, "daily-%04lld-%02u-%02u", static_cast<long long>(c.year), c.month,
                  c.day);
    return s;
}

std::string WeeklyBoard(int64_t millis) {
    const int64_t days = DaysOf(millis);
    const int64_t weekday = ((days + 3) % 7 + 7) % 7;  // Monday 0 (1970-01-01 was a Thursday)
    // The Thursday of the same Monday-to-Sunday week decides both year and number. Sunday
    // 2027-01-03 is day 20821 with weekday 6; its Thursday is 2026-12-31, 364 days into 2026, so
    // the board is weekly-2026-W53.
    const int64_t thursday = days - weekday + 3;
    const int64_t year = FromDays(thursday).year;
    const int64_t week = (thursday - ToDays(year, 1, 1)) / 7 + 1;
    char s[40];
    std::snprintf(s, sizeof s, "weekly-%04lld-W%02lld", static_cast<long long>(year),
                  static_cast<long long>(week));
    return s;
}

std::string IsoTime(int64_t millis) {
    const int64_t days = DaysOf(millis);
    Civil c = FromDays(days);
    // Must round as DaysOf does, so that the rest stays within 0 to 86399. Milliseconds are
    // dropped.
    int64_t secs = (millis >= 0 ? millis / 1000 : (millis - 999) / 1000) - days * 86400;
    char s[40];
    std::snprintf(s, sizeof s, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(c.year), c.month, c.day,
                  static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                  static_cast<long long>(secs % 60));
    return s;
}

int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace qmx::board
