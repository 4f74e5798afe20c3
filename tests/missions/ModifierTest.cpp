// The run rules against a stand-in run: where a limited run ends, which seed a date gives,
// how a single life holds after a life is gained, and how each variant leaves its run.
#include <gtest/gtest.h>

#include "missions/Modifier.h"

namespace qmx::test {
namespace {

struct FakeRun : RunSession {
    RunState run;
    int32_t seed = -1;
    int quits = 0;
    const RunState& record() const override { return run; }
    void SetTrackSeed(int32_t s) override { seed = s; }
    void SetLives(int32_t lives) override { run.lives = lives; }
    void QuitToLoadout() override { ++quits; }
};

TEST(ModifierTest, ALimitedRunEndsOnceItsDistanceIsReached) {
    struct Case {
        float distance;
        int32_t livesAfter;
    };
    for (const Case c : {Case{0.0f, 3}, Case{499.9f, 3}, Case{500.0f, 0}, Case{730.0f, 0}}) {
        FakeRun fake;
        fake.run.lives = 3;
        fake.run.distance = c.distance;
        LimitedLengthRun rule(500.0f);
        rule.OnRunStart(fake);
        rule.OnRunTick(fake);
        EXPECT_EQ(fake.run.lives, c.livesAfter) << "at " << c.distance << " m";
        EXPECT_EQ(fake.seed, -1) << "the track is left alone";
    }
}

TEST(ModifierTest, TheSeedOfTheWeekIsTheWeekOfTheYear) {
    struct Case {
        int32_t day;  // 1 = 1 January
        int32_t seed;
    };
    for (const Case c : {Case{1, 0}, Case{6, 0}, Case{7, 1}, Case{13, 1}, Case{14, 2},
                         Case{363, 51}, Case{364, 52}, Case{366, 52}}) {
        SeededRun rule(c.day);
        EXPECT_EQ(rule.seed(), c.seed) << "day " << c.day;
        FakeRun fake;
        rule.OnRunStart(fake);
        EXPECT_EQ(fake.seed, c.seed) << "day " << c.day << " seeds the track";
    }
    // From the device's date: a week of this year, whatever today is.
    SeededRun today;
    EXPECT_GE(today.seed(), 0);
    EXPECT_LE(today.seed(), 52);
}

TEST(ModifierTest, ASingleLifeCutsEveryLifeGainedBackToOne) {
    FakeRun fake;
    SingleLifeRun rule;
    fake.run.lives = 3;  // a run starts with all its lives
    rule.OnRunTick(fake);
    EXPECT_EQ(fake.run.lives, 1);
    fake.run.lives = 2;  // an extra life picked up
    rule.OnRunTick(fake);
    EXPECT_EQ(fake.run.lives, 1);
    fake.run.lives = 0;  // the last one lost stays lost
    rule.OnRunTick(fake);
    EXPECT_EQ(fake.run.lives, 0);
}

TEST(ModifierTest, EveryVariantLeavesThroughTheLoadoutAndThePlainRuleDoesNot) {
    LimitedLengthRun limited(500.0f);
    SeededRun seeded(40);
    SingleLifeRun single;
    for (Modifier* rule : std::initializer_list<Modifier*>{&limited, &seeded, &single}) {
        FakeRun fake;
        EXPECT_FALSE(rule->OnRunEnd(fake)) << "no results screen after a rule's run";
        EXPECT_EQ(fake.quits, 1);
    }
    Modifier plain;
    FakeRun fake;
    fake.run.lives = 3;
    fake.run.distance = 10000.0f;
    plain.OnRunStart(fake);
    plain.OnRunTick(fake);
    EXPECT_TRUE(plain.OnRunEnd(fake));
    EXPECT_EQ(fake.quits, 0);
    EXPECT_EQ(fake.run.lives, 3);
    EXPECT_EQ(fake.seed, -1);
}

}  // namespace
}  // namespace qmx::test
