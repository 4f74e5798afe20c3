/*
 * Checks that whole numbers are shown with a comma between groups of three digits, with the sign
 * left out of the count.
 */
#include "platform/core/Digits.h"

#include <gtest/gtest.h>

#include <limits>

namespace qmx {

TEST(GroupedDigits, GroupsOfThreeFromTheRight) {
    // -999 gets no comma because its sign is not a digit. The smallest int64_t has no positive
    // counterpart, so simply negating it would overflow.
    const struct {
        int64_t value;
        const char* shown;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {999, "999"},
                 {1000, "1,000"},
                 {12345, "12,345"},
                 {100000, "100,000"},
                 {1000000, "1,000,000"},
                 {2147483647, "2,147,483,647"},
                 {-1000, "-1,000"},
                 {-999, "-999"},
                 {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const auto& c : cases) EXPECT_EQ(GroupedDigits(c.value), c.shown) << c.value;
}

}  // namespace qmx
