// The first run's coach on its own: which lesson a hazard gets, how the world's share of a
// step falls to a crawl as the hazard nears and comes back at the player's action, what counts as
// learned, and that an uncoached run, or one that has learned all three, is never held.
#include <gtest/gtest.h>

#include "../platform/core/EngineFixture.h"
#include "platform/physics/BoxCollider.h"
#include "track/RunCoach.h"

namespace qmx::test {

class RunCoachTest : public EngineTest {
public:
    // A hazard whose collider spans [bottom, top] and is `width` across.
    Entity* Hazard(float bottom, float top, float width) {
        Entity* e = scene->CreateEntity("Hazard");
        auto* box = e->AddComponent<BoxCollider>();
        // The box is centred between its edges: a bottom of 1.0 and a top of 2.5 give a centre
        // height of 1.75 and a size of 1.5.
        box->center = {0.0f, (bottom + top) * 0.5f, 0.0f};
        box->size = {width, top - bottom, 0.5f};
        return e;
    }
    // The three shapes differ in what gets past them: the cactus is tall but only 0.8 wide, the
    // low barrier is 3 wide but 0.6 high, and the high barrier leaves a gap of 1.0 beneath it.
    Entity* Cactus() { return Hazard(0.0f, 2.0f, 0.8f); }
    Entity* LowBarrier() { return Hazard(0.0f, 0.6f, 3.0f); }
    Entity* HighBarrier() { return Hazard(1.0f, 2.5f, 3.0f); }
    // The distance at which slowing starts; every gap the tests use with a hazard lies inside it.
    static constexpr float k_Reach = 8.0f;
    // Each test gets a new fixture, so this starts at its defaults, but changes made within a test
    // stay until it resets them.
    RunState run;
};

TEST_F(RunCoachTest, EachHazardAsksForItsOwnLesson) {
    EXPECT_EQ(RunCoach::LessonFor(*Cactus()), RunCoach::k_ChangeLane);
    EXPECT_EQ(RunCoach::LessonFor(*LowBarrier()), RunCoach::k_Jump);
    EXPECT_EQ(RunCoach::LessonFor(*HighBarrier()), RunCoach::k_Slide);
}

TEST_F(RunCoachTest, TheWorldSlowsToACrawlAsTheHazardNearsUntilThePlayerActs) {
    RunCoach coach;
    coach.Begin(true);
    Entity* barrier = LowBarrier();
    EXPECT_FLOAT_EQ(coach.Step(nullptr, k_Reach, k_Reach, run), 1.0f) << "nothing ahead";
    float last = 1.0f;
    // Each share must be strictly below the one before, yet never under k_Crawl. The gaps also
    // stay short of the prompt, as the shownLesson check after the loop requires.
    for (float gap : {7.5f, 6.0f, 4.0f, 2.0f}) {
        float share = coach.Step(barrier, gap, k_Reach, run);
        EXPECT_LT(share, last) << gap;
        EXPECT_GE(share, RunCoach::k_Crawl) << gap;
        last = share;
    }
    EXPECT_EQ(coach.lesson(), RunCoach::k_Jump);
    EXPECT_EQ(coach.shownLesson(), RunCoach::k_None) << "too far yet for a jump to clear it";
    EXPECT_FLOAT_EQ(coach.Step(barrier, RunCoach::k_PromptGap, k_Reach, run), RunCoach::k_Crawl);
    EXPECT_EQ(coach.shownLesson(), RunCoach::k_Jump) << "near enough: the prompt shows";
    // Just 0.1 outside k_HoldGap the world still crawls; the full stop begins at k_HoldGap itself,
    // as the next step checks.
    EXPECT_FLOAT_EQ(coach.Step(barrier, RunCoach::k_HoldGap + 0.1f, k_Reach, run),
                    RunCoach::k_Crawl)
        << "a crawl until the player acts";
    EXPECT_FLOAT_EQ(coach.Step(barrier, RunCoach::k_HoldGap, k_Reach, run), 0.0f)
        << "standing still where a jump still clears it";
    EXPECT_EQ(coach.shownLesson(), RunCoach::k_Jump);
    // Only the run state tells the coach of the action. The step after it uses k_PromptGap, where
    // the share was k_Crawl before, so a result of 1 can only come from the jump.
    run.jumping = true;
    EXPECT_FLOAT_EQ(coach.Step(barrier, RunCoach::k_PromptGap, k_Reach, run), 1.0f)
        << "the action gives the world back at once";
    EXPECT_EQ(coach.lesson(), RunCoach::k_None);
    EXPECT_TRUE(coach.learned(RunCoach::k_Jump));
}

TEST_F(RunCoachTest, AWorldHeldWithoutAnActionMovesOnAndThatHazardIsNotCoachedAgain) {
    RunCoach coach;
    coach.Begin(true);
    Entity* barrier = LowBarrier();
    coach.Step(barrier, RunCoach::k_PromptGap, k_Reach, run);
    // The hold is counted in calls to Step, not in seconds: k_HoldSteps calls return 0 and the one
    // after them returns 1, though the gap has not changed.
    for (int i = 0; i < RunCoach::k_HoldSteps; ++i)
        ASSERT_FLOAT_EQ(coach.Step(barrier, RunCoach::k_HoldGap, k_Reach, run), 0.0f) << i;
    EXPECT_EQ(coach.shownLesson(), RunCoach::k_Jump) << "the prompt stays while it holds";
    EXPECT_FLOAT_EQ(coach.Step(barrier, RunCoach::k_HoldGap, k_Reach, run), 1.0f);
    EXPECT_EQ(coach.shownLesson(), RunCoach::k_None) << "no prompt once a jump cannot clear it";
    for (float gap : {1.0f, 0.5f, 0.1f})
        EXPECT_FLOAT_EQ(coach.Step(barrier, gap, k_Reach, run), 1.0f) << gap;
    // Running out the hold releases the world but does not count as learning, so the jump lesson
    // stays open for the next hazard.
    EXPECT_FALSE(coach.learned(RunCoach::k_Jump));
    // The next low barrier gets the lesson, and its own full hold.
    Entity* next = LowBarrier();
    // Same shape, but a different entity: giving up on a hazard applies to that entity alone and
    // not to its kind.
    coach.Step(next, RunCoach::k_PromptGap, k_Reach, run);
    EXPECT_EQ(coach.shownLesson(), RunCoach::k_Jump);
    EXPECT_FLOAT_EQ(coach.Step(next, RunCoach::k_HoldGap, k_Reach, run), 0.0f);
}

TEST_F(RunCoachTest, OnlyTheActionALessonAsksForLearnsIt) {
    struct Case {
        const char* name;
        // A pointer to a member function, because the hazard can only be created in the running
        // test's scene; it is called through this in the loop.
        Entity* (RunCoachTest::*hazard)();
        // Lane 1 in the other rows means the lane is left alone, so that only the jump or the
        // slide acts.
        int lane;
        bool jumping, sliding;
        RunCoach::Lesson learned;  // k_None: nothing learned
    };
    const Case cases[] = {
        {"lane change at a cactus", &RunCoachTest::Cactus, 0, false, false, RunCoach::k_ChangeLane},
        {"jump at a cactus", &RunCoachTest::Cactus, 1, true, false, RunCoach::k_None},
        {"slide under a high barrier", &RunCoachTest::HighBarrier, 1, false, true,
         RunCoach::k_Slide},
        {"jump at a high barrier", &RunCoachTest::HighBarrier, 1, true, false, RunCoach::k_None},
        {"slide at a low barrier", &RunCoachTest::LowBarrier, 1, false, true, RunCoach::k_None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunCoach coach;
        coach.Begin(true);
        RunState r;
        Entity* hazard = (this->*c.hazard)();
        // The first step, with an untouched state, gives the lesson; the action has to come after
        // it to be seen as an answer.
        coach.Step(hazard, 3.0f, k_Reach, r);
        ASSERT_NE(coach.lesson(), RunCoach::k_None);
        r.lane = c.lane;
        r.jumping = c.jumping;
        r.sliding = c.sliding;
        // A wrong action also frees the world and ends the lesson. A jump at the high barrier
        // returns 1 here, yet the loop below finds nothing learned.
        EXPECT_FLOAT_EQ(coach.Step(hazard, 3.0f, k_Reach, r), 1.0f);
        EXPECT_EQ(coach.lesson(), RunCoach::k_None);
        // Checks all three lessons, so an action that taught a second one as well would fail; for
        // k_None all of them must be unlearned.
        for (RunCoach::Lesson l : {RunCoach::k_ChangeLane, RunCoach::k_Jump, RunCoach::k_Slide})
            EXPECT_EQ(coach.learned(l), l == c.learned) << l;
    }
}

TEST_F(RunCoachTest, ALearnedLessonIsNotGivenAgainAndAllThreeEndTheCoach) {
    RunCoach coach;
    coach.Begin(true);
    Entity* cactus = Cactus();
    coach.Step(cactus, 3.0f, k_Reach, run);
    // The lane stays 2 for the rest of the test and later hazards are still coached, so a lane
    // taken earlier does not pass for a new action.
    run.lane = 2;
    coach.Step(cactus, 3.0f, k_Reach, run);
    ASSERT_TRUE(coach.learned(RunCoach::k_ChangeLane));
    // A new entity, so the free pass comes from the learned lesson and not from this hazard having
    // been dealt with before.
    EXPECT_FLOAT_EQ(coach.Step(Cactus(), 2.0f, k_Reach, run), 1.0f) << "a second cactus";
    EXPECT_EQ(coach.lesson(), RunCoach::k_None);

    // A hazard that goes by without an action leaves its lesson to the next one.
    Entity* low = LowBarrier();
    coach.Step(low, 3.0f, k_Reach, run);
    // A null hazard stands for the barrier having gone by; it ends the lesson without teaching it.
    EXPECT_FLOAT_EQ(coach.Step(nullptr, k_Reach, k_Reach, run), 1.0f);
    EXPECT_FALSE(coach.learned(RunCoach::k_Jump));
    Entity* low2 = LowBarrier();
    coach.Step(low2, 3.0f, k_Reach, run);
    EXPECT_EQ(coach.lesson(), RunCoach::k_Jump);
    run.jumping = true;
    coach.Step(low2, 3.0f, k_Reach, run);
    // Cleared before the high barrier comes up, so its lesson starts with no action under way and
    // the slide alone answers it.
    run.jumping = false;
    Entity* high = HighBarrier();
    coach.Step(high, 3.0f, k_Reach, run);
    run.sliding = true;
    coach.Step(high, 3.0f, k_Reach, run);
    EXPECT_FALSE(coach.active());
    // With no action left in the state, the full share below can only mean that the coach has
    // finished.
    run.sliding = false;
    EXPECT_FLOAT_EQ(coach.Step(HighBarrier(), 2.0f, k_Reach, run), 1.0f);
    EXPECT_EQ(coach.lesson(), RunCoach::k_None);
}

TEST_F(RunCoachTest, AnUncoachedRunIsNeverHeld) {
    RunCoach coach;
    coach.Begin(false);
    EXPECT_FALSE(coach.active());
    // Covers gaps where a coached run would slow and crawl, with a new barrier each time so that
    // no earlier one can explain the result.
    for (float gap : {6.0f, 2.0f, RunCoach::k_PromptGap})
        EXPECT_FLOAT_EQ(coach.Step(LowBarrier(), gap, k_Reach, run), 1.0f);
    EXPECT_EQ(coach.lesson(), RunCoach::k_None);
}

}  // namespace qmx::test
