// Which board rows carry the Assist mark: a mark belongs to one row of that name and score,
// never two, and goes when its row leaves the table.
#include <gtest/gtest.h>

#include "profile/AssistMarks.h"

namespace qmx::test {
namespace {

using Rows = std::vector<HighscoreEntry>;

struct MarkCase {
    const char* name;
    Rows table;
    Rows marks;
    std::vector<bool> marked;  // per table row
    Rows kept;                 // the marks after Prune
};

void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.name;
}

class AssistMarksTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(AssistMarksTest, MarksTheirOwnRowsOnly) {
    const MarkCase& c = GetParam();
    EXPECT_EQ(AssistMarks::Rows(c.marks, c.table), c.marked);
    Rows marks = c.marks;
    EXPECT_EQ(AssistMarks::Prune(marks, c.table), c.kept.size() != c.marks.size());
    EXPECT_EQ(marks, c.kept);
    // What Prune keeps marks the same rows.
    EXPECT_EQ(AssistMarks::Rows(marks, c.table), c.marked);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, AssistMarksTest,
    ::testing::Values(
        MarkCase{"NoMarks", {{"Ann", 90}, {"Bo", 50}}, {}, {false, false}, {}},
        MarkCase{"NameAndScoreBothMatter",
                 {{"Ann", 90}, {"Bo", 90}, {"Ann", 50}},
                 {{"Bo", 90}},
                 {false, true, false},
                 {{"Bo", 90}}},
        // Two alike rows, one earned with Assist: one of them carries the mark, not both.
        MarkCase{"OneMarkForTwoAlikeRows",
                 {{"Ann", 90}, {"Ann", 90}},
                 {{"Ann", 90}},
                 {true, false},
                 {{"Ann", 90}}},
        MarkCase{"TwoMarksForTwoAlikeRows",
                 {{"Ann", 90}, {"Ann", 90}},
                 {{"Ann", 90}, {"Ann", 90}},
                 {true, true},
                 {{"Ann", 90}, {"Ann", 90}}},
        // A row pushed off the table (or a new profile) leaves its mark behind: dropped.
        MarkCase{"MarksOfRowsGoneAreDropped",
                 {{"Ann", 90}},
                 {{"Cy", 40}, {"Ann", 90}, {"Ann", 90}},
                 {true},
                 {{"Ann", 90}}},
        MarkCase{"AnEmptyTableKeepsNoMark", {}, {{"Ann", 90}}, {}, {}}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

TEST(AssistMarks, AddMarksTheRowJustRecorded) {
    Rows table = {{"Ann", 90}, {"Bo", 70}};
    Rows marks;
    AssistMarks::Add(marks, {"Bo", 70});
    EXPECT_EQ(AssistMarks::Rows(marks, table), (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace qmx::test
