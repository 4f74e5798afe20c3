#include <gtest/gtest.h>

#include <set>
#include <string>

#include "run/SeedCode.h"

namespace qmx::test {
namespace {

int Differing(const std::string& a, const std::string& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(SeedCode, EverySeedReadsBackFromItsCode) {
    std::set<std::string> seen;
    int count = 0;
    // Both ends and a stride through the whole range.
    for (int64_t seed = 0; seed < SeedCode::k_Count; seed += seed < 100 ? 1 : 9973, ++count) {
        const std::string code = SeedCode::FromSeed(seed);
        ASSERT_EQ(code.size(), 7u) << seed;
        for (char c : code) ASSERT_TRUE(c >= 'A' && c <= 'Z') << code;
        ASSERT_EQ(SeedCode::ToSeed(code), seed) << code;
        seen.insert(code.substr(0, 6));
    }
    EXPECT_EQ(SeedCode::ToSeed(SeedCode::FromSeed(SeedCode::k_Count - 1)), SeedCode::k_Count - 1);
    EXPECT_EQ(static_cast<int>(seen.size()), count);
}

// The codes the first builds showed, as players may have shared them: each still gives its
// seed's track, and a file kept under one is still found.
TEST(SeedCode, OlderSixLetterCodesKeepGivingTheirTrack) {
    const struct {
        int32_t seed;
        const char* code;
    } k_Shared[] = {{0, "KKEEKB"},  {1, "KKGXUQ"},    {7, "KKXKGC"},
                    {52, "KPQZOB"}, {4242, "BQGMBJ"}, {308915775, "KKBKZM"}};
    for (const auto& s : k_Shared) {
        EXPECT_EQ(SeedCode::ToSeed(s.code), s.seed) << s.code;
        EXPECT_EQ(SeedCode::OlderFromSeed(s.seed), s.code);
        EXPECT_EQ(SeedCode::ToSeed(SeedCode::FromSeed(s.seed)), s.seed);
    }
}

TEST(SeedCode, NeighbouringSeedsLookNothingAlike) {
    // The seeds of the week are 0 to 52: their codes start differently, and next to each
    // other most letters differ anywhere in the range.
    std::set<std::string> starts;
    for (int64_t seed = 0; seed <= 52; ++seed) starts.insert(SeedCode::FromSeed(seed).substr(0, 2));
    EXPECT_GE(starts.size(), 45u);
    for (int64_t seed : {int64_t{0}, int64_t{1}, int64_t{51}, int64_t{1000}, int64_t{123456},
                         SeedCode::k_Count - 2})
        EXPECT_GE(Differing(SeedCode::FromSeed(seed), SeedCode::FromSeed(seed + 1)), 4) << seed;
}

TEST(SeedCode, AnyOneWrongLetterIsRefused) {
    for (int64_t seed : {int64_t{0}, int64_t{4242}, int64_t{99999999}}) {
        const std::string code = SeedCode::FromSeed(seed);
        for (size_t i = 0; i < code.size(); ++i)
            for (char c = 'A'; c <= 'Z'; ++c) {
                if (c == code[i]) continue;
                std::string typo = code;
                typo[i] = c;
                ASSERT_FALSE(SeedCode::ToSeed(typo).has_value()) << typo;
            }
    }
}

TEST(SeedCode, TypedCodesAreReadLeniently_AndNonsenseIsNot) {
    const std::string code = SeedCode::FromSeed(4242);
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(SeedCode::ToSeed(lower), 4242);
    EXPECT_EQ(SeedCode::ToSeed("  " + code + " "), 4242);
    EXPECT_EQ(SeedCode::ToSeed("bqgmbj"), 4242);
    for (const char* bad : {"", "ABCDE", "ABCDEFGH", "ABC1EF", "ABC1EFG", "ABC EFG", "ÄBCDEF"})
        EXPECT_FALSE(SeedCode::ToSeed(bad).has_value()) << bad;
    EXPECT_EQ(SeedCode::FromSeed(-1), "");
    EXPECT_EQ(SeedCode::FromSeed(SeedCode::k_Count), "");
    EXPECT_EQ(SeedCode::OlderFromSeed(SeedCode::k_Count), "");
}

}  // namespace
}  // namespace qmx::test
