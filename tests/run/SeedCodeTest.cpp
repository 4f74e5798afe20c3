/*
 * Checks that a seed in range becomes six capital letters that read back as the same seed, and
 * that anything else is turned down in both directions.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "run/SeedCode.h"

namespace qmx::test {
namespace {

TEST(SeedCode, EverySeedReadsBackFromItsCode) {
    std::set<std::string> seen;
    for (int64_t seed : {int64_t{0}, int64_t{1}, int64_t{2}, int64_t{7}, int64_t{52},
                         int64_t{123456}, SeedCode::k_Count - 1}) {
        const std::string code = SeedCode::FromSeed(seed);
        ASSERT_EQ(code.size(), 6u) << seed;
        for (char c : code) EXPECT_TRUE(c >= 'A' && c <= 'Z') << code;
        EXPECT_EQ(SeedCode::ToSeed(code), seed) << code;
        seen.insert(code);
    }
    // The set drops duplicates, so seven entries mean no two of the seeds share a code.
    EXPECT_EQ(seen.size(), 7u);
    // Neighbours look nothing alike: at least half their letters differ.
    const std::string a = SeedCode::FromSeed(1000), b = SeedCode::FromSeed(1001);
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    EXPECT_GE(differ, 3) << a << " " << b;
}

TEST(SeedCode, TypedCodesAreReadLeniently_AndNonsenseIsNot) {
    const std::string code = SeedCode::FromSeed(4242);
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(SeedCode::ToSeed(lower), 4242);
    EXPECT_EQ(SeedCode::ToSeed("  " + code + " "), 4242);
    // Too short, too long, a digit, a space inside the code instead of around it, and a letter
    // outside A to Z.
    for (const char* bad : {"", "ABCDE", "ABCDEFG", "ABC1EF", "ABC EF", "ÄBCDEF"})
        EXPECT_FALSE(SeedCode::ToSeed(bad).has_value()) << bad;
    // The first seeds outside the range on either side give an empty string, which ToSeed refuses
    // above.
    EXPECT_EQ(SeedCode::FromSeed(-1), "");
    EXPECT_EQ(SeedCode::FromSeed(SeedCode::k_Count), "");
}

}  // namespace
}  // namespace qmx::test
