/*
 * Checks the numeric score displays and the day and night cycle by stepping fixed frames, 30 to a
 * second, and reading component state after them. The score tests build their displays around the
 * fixture's level, whose distance feeds the shown value and the stored best. In the sky tests a
 * timer's darkness, 0 by day and 1 by night, drives the moon's alpha and the screen's colour
 * curves. The best score, the reduce-motion flag and the curves are static, so tests must reset
 * them.
 */
#include "DashFixture.h"
#include "dash/NightSky.h"
#include "dash/Number.h"
#include "dash/Scores.h"
#include "dash/TimeOfDay.h"
#include "platform/render/ColorCurves.h"
#include "platform/services/Comfort.h"

namespace qmx::dash::test {
namespace {

class ScoreTest : public DashTest {
protected:
    void SetUp() override {
        DashTest::SetUp();
        // The best outlives a test; a value left by an earlier one would break the check that a
        // new high score display starts at 0.
        Scores::highestScore = 0.0f;
    }
    // Each sprite name ends in its digit, which is what Shown reads back. The digit children are
    // stored from the units place up.
    Number* MakeNumber(const char* name, int places, glm::vec3 at) {
        Entity* e = engine->CreateEntity(name);
        e->SetPosition(at);
        auto* n = e->AddComponent<Number>();
        for (int i = 0; i < 10; ++i) n->sprites[i] = "digit" + std::to_string(i);
        for (int i = 0; i < places; ++i) {
            Entity* d = engine->CreateEntity("Digit", e);
            d->AddComponent<SpriteRenderer>();
            n->digits.push_back(d);
        }
        return n;
    }
    // Walks the places from the highest down to the units, so "digit2", "digit4", "digit0" in
    // storage order reads "042". MakeNumber does not fill digitSprites, so run a frame before
    // calling this.
    static std::string Shown(Number* n) {
        std::string s;
        for (auto it = n->digitSprites.rbegin(); it != n->digitSprites.rend(); ++it)
            s += (*it)->sprite.back();
        return s;
    }
    // The level must exist already, so MakeAll comes first. The numbers get different positions
    // because the flash tests tell what is visible by position alone.
    Scores* MakeScores() {
        Entity* e = engine->CreateEntity("Scores");
        auto* s = e->AddComponent<Scores>();
        s->level = level;
        s->score = MakeNumber("Score", 5, {4, 4, 0});
        s->highScore = MakeNumber("HighScore", 5, {0, 4, 0});
        s->flashScore = MakeNumber("Flash", 5, {0, 0, 0});
        return s;
    }
};

TEST_F(ScoreTest, NumberDrawsEveryPlaceWithLeadingZeros) {
    Number* n = MakeNumber("N", 3, {0, 0, 0});
    Frames(1);
    EXPECT_EQ(n->Value(), 0);
    EXPECT_EQ(Shown(n), "000");
    struct Case {
        int value;
        const char* shown;
    } cases[] = {{7, "007"}, {1234, "234"}, {42, "042"}, {999, "999"}, {100, "100"}};
    // One display takes all the values in turn, so old digits must be overwritten: 1234 keeps its
    // low three digits, then 42 must turn the 2 in the hundreds place into 0.
    for (const Case& c : cases) {
        n->SetValue(c.value);
        EXPECT_EQ(Shown(n), c.shown) << c.value;
    }
}

TEST_F(ScoreTest, ScoreShowsDistanceAndBestIsTheDistanceAtTheHit) {
    MakeAll();
    Scores* s = MakeScores();
    Frames(121);  // 4 s after the first frame at speed 10: distance 10.08
    EXPECT_EQ(s->score->Value(), 10);
    EXPECT_EQ(s->highScore->Value(), 0);
    // The hit stops the display; the Level keeps counting behind the restart panel.
    level->distanceRan = 250.7f;
    // Disabling the display stands for the hit and is the moment the distance is taken as the
    // best.
    s->SetEnabled(false);
    // The game-over card shows the new best at the hit, before any Restart.
    EXPECT_EQ(s->highScore->Value(), 250);
    // Two more seconds add 2 x 10 x 0.25 = 5, taking the level to about 255.7.
    Frames(60);
    EXPECT_GT(level->distanceRan, 255.0f);
    EXPECT_EQ(s->highScore->Value(), 250) << "the best is the distance at the hit";
    // Destroying a display that is already disabled must not record again, or the best would
    // become about 255.7.
    engine->Destroy(s->GetEntity());
    Frames(1);
    EXPECT_EQ(Scores::highestScore, 250.7f);

    // A new display shows it, truncated.
    Scores* again = MakeScores();
    Frames(1);
    EXPECT_EQ(again->highScore->Value(), 250);
}

TEST_F(ScoreTest, SceneLeftMidRunKeepsTheDistanceEvenWhenTheLevelGoesFirst) {
    MakeAll();
    Scores* s = MakeScores();
    Frames(1);
    level->distanceRan = 120.5f;
    // The distance must survive although the level is queued for removal before the display that
    // records it.
    engine->Destroy(level->GetEntity());  // the camera root goes before "Scores"
    engine->Destroy(s->GetEntity());
    Frames(1);
    // The frame's own step (10 / 30 x 0.25) came before the destroy.
    EXPECT_NEAR(Scores::highestScore, 120.5f + 10.0f / 30.0f * 0.25f, 1e-4f);
}

TEST_F(ScoreTest, FlashSequenceShowsTheHundredsNineTimesAndEndsAfter19Seconds) {
    MakeAll();
    Scores* s = MakeScores();
    Frames(1);
    // Taken before FlashScore moves the score away. Numbers are hidden by moving them, so an exact
    // match with this spot counts as visible.
    glm::vec3 home = s->score->GetEntity()->Position();
    auto flashVisible = [&] { return s->flashScore->GetEntity()->Position() == home; };
    auto scoreVisible = [&] { return s->score->GetEntity()->Position() == home; };
    EXPECT_FALSE(flashVisible());  // parked out of view at start
    s->flashScore->SetValue(100);
    s->FlashScore();
    EXPECT_FALSE(scoreVisible());
    EXPECT_FALSE(flashVisible());
    // Sample the middle of every second: visible on odd seconds 1..17, hidden on even ones.
    int shown = 0;
    for (int second = 0; second < 19; ++second) {
        // Samples fall at 0.5, 1.5 and so on up to 18.5 s, well away from the switches, where a
        // frame of rounding could flip the result.
        Frames(second == 0 ? 15 : 30);
        EXPECT_FALSE(scoreVisible()) << second;
        if (flashVisible()) ++shown;
        EXPECT_EQ(flashVisible(), second % 2 == 1) << second;
    }
    EXPECT_EQ(shown, 9);
    Frames(30);  // t = 19.5: the tenth on-phase ended the sequence
    EXPECT_EQ(s->iterated, 10);
    EXPECT_TRUE(scoreVisible());
    EXPECT_FALSE(flashVisible());
}

TEST_F(ScoreTest, DayAndNightAlternateWithAOneSecondFade) {
    Entity* e = engine->CreateEntity("Sky");
    auto* tod = e->AddComponent<TimeOfDay>();
    tod->lengthOfDay = 10.0f;
    tod->lengthOfNight = 5.0f;
    Frames(1);
    Frames(298);  // t just under 10 s
    EXPECT_TRUE(tod->isDay());
    EXPECT_EQ(tod->value(), 0.0f);
    // The day's 300 frames end between the two checks: 299 have run before this line and 302 after
    // it.
    Frames(3);
    EXPECT_TRUE(tod->isNight());
    Frames(15);  // half a second into the night
    EXPECT_GT(tod->value(), 0.3f);
    EXPECT_LT(tod->value(), 0.7f);
    Frames(30);
    EXPECT_EQ(tod->value(), 1.0f);
    // About 467 frames have now run, some 17 past the end of the night, so the fade back is still
    // under way and the value is checked 45 frames later.
    Frames(30 * 4);  // night of 5 s is over
    EXPECT_TRUE(tod->isDay());
    Frames(45);
    EXPECT_EQ(tod->value(), 0.0f);
}

TEST_F(ScoreTest, MoonShowsItsPhasesInOrderOneANight) {
    Entity* sky = engine->CreateEntity("Sky");
    auto* tod = sky->AddComponent<TimeOfDay>();
    tod->lengthOfDay = 2.0f;
    tod->lengthOfNight = 2.0f;
    Entity* moonE = engine->CreateEntity("Moon");
    auto* moon = moonE->AddComponent<MoonPhases>();
    auto* sprite = moonE->AddComponent<SpriteRenderer>();
    moon->timeOfDay = tod;
    moon->sprites = {"p0", "p1", "p2", "p3"};
    Entity* star = engine->CreateEntity("Star");
    auto* rs = star->AddComponent<RepositionStar>();
    rs->timeOfDay = tod;
    rs->minimumStart = -9.0f;
    rs->maximumStart = 9.0f;
    Frames(1);
    // The phase starts on the last sprite, so the first nightfall wraps to p0.
    EXPECT_EQ(sprite->sprite, "p3");
    std::vector<std::string> nights;
    std::vector<glm::vec3> stars;
    bool wasNight = false;
    // A day and night take 120 frames, with nightfall near frames 60, 180, 300, 420 and 540. The
    // 610 frames hold five nights, one more than there are sprites, which shows the wrap.
    for (int f = 0; f < 30 * 4 * 5 + 10; ++f) {
        Frames(1);
        // The moon and the star see the night in the frame after the timer turns it.
        if (moon->isNight && !wasNight) {
            nights.push_back(sprite->sprite);
            stars.push_back(star->LocalPosition());
        }
        wasNight = moon->isNight;
        // The moon shows as the night fades in.
        EXPECT_FLOAT_EQ(sprite->color.a, tod->value());
    }
    EXPECT_EQ(nights, (std::vector<std::string>{"p0", "p1", "p2", "p3", "p0"}));
    for (const glm::vec3& p : stars) {
        EXPECT_GE(p.x, -9.0f);
        EXPECT_LE(p.x, 9.0f);
        EXPECT_GE(p.y, 1.0f / 3.0f - 1e-5f);
        EXPECT_LE(p.y, 5.0f + 1e-5f);
    }
    EXPECT_NE(stars[0], stars[1]);  // scattered anew each night
    EXPECT_FLOAT_EQ(sprite->color.r, 0.73333335f);
}

// "Reduce motion": the hundreds stand still for as long as the flashing would last.
TEST_F(ScoreTest, WithReduceMotionTheHundredsStandStillInsteadOfFlashing) {
    MakeAll();
    Scores* s = MakeScores();
    Frames(1);
    glm::vec3 home = s->score->GetEntity()->Position();
    auto flashVisible = [&] { return s->flashScore->GetEntity()->Position() == home; };
    auto scoreVisible = [&] { return s->score->GetEntity()->Position() == home; };
    Comfort::reduceMotion = true;
    s->flashScore->SetValue(100);
    s->FlashScore();
    int shown = 0;
    for (int second = 0; second < 19; ++second) {
        Frames(second == 0 ? 15 : 30);
        EXPECT_FALSE(scoreVisible()) << second;
        if (flashVisible()) ++shown;
    }
    Comfort::reduceMotion = false;
    // The count includes the even seconds, when the flashing version hides the number.
    EXPECT_EQ(shown, 19) << "never hidden: no blinking";
    Frames(30);
    EXPECT_TRUE(scoreVisible());
    EXPECT_FALSE(flashVisible());
}

}  // namespace
}  // namespace qmx::dash::test

namespace qmx::dash::test {
namespace {

TEST_F(DashTest, NightInvertsTheScreenThroughTheCurveKeysAndLeavingRestoresThem) {
    ColorCurves::Reset();
    Entity* sky = engine->CreateEntity("Sky");
    auto* tod = sky->AddComponent<TimeOfDay>();
    auto* swap = sky->AddComponent<SwapColorsAtNight>();
    swap->timeOfDay = tod;
    swap->invertScreenColour = true;
    // The black key follows the darkness and the white key is 1 minus it, so at 0.5 both meet and
    // the screen is one flat grey.
    struct Case {
        float darkness;
        float v0, v1;
    } cases[] = {{0.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.0f}};
    Frames(1);
    for (const Case& c : cases) {
        // It is still day, so a running fade would pull this value back towards 0.
        tod->timeOfDay = c.darkness;
        tod->fadePerSecond = 0.0f;  // hold the darkness still for the frame
        Frames(1);
        for (const AnimationCurve* curve :
             {&ColorCurves::red, &ColorCurves::green, &ColorCurves::blue}) {
            ASSERT_EQ(curve->Length(), 2u);
            EXPECT_EQ((*curve)[0].time, 0.0f);
            EXPECT_FLOAT_EQ((*curve)[0].value, c.v0) << c.darkness;
            EXPECT_EQ((*curve)[1].time, 1.0f);
            EXPECT_FLOAT_EQ((*curve)[1].value, c.v1) << c.darkness;
            EXPECT_EQ((*curve)[0].outTangent, 0.0f);  // flat
            EXPECT_EQ((*curve)[1].inTangent, 0.0f);
        }
    }
    // Full night inverts: black becomes white.
    EXPECT_FLOAT_EQ(ColorCurves::red.Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(ColorCurves::red.Evaluate(1.0f), 0.0f);
    engine->Destroy(sky);
    Frames(1);
    ColorCurves::Table table;
    ColorCurves::Bake(table);
    EXPECT_TRUE(ColorCurves::IsIdentity(table));
}

// "Reduce motion": the night only dims the screen, never swapping dark and light.
TEST_F(DashTest, WithReduceMotionTheNightDimsInsteadOfInverting) {
    ColorCurves::Reset();
    Comfort::reduceMotion = true;
    Entity* sky = engine->CreateEntity("Sky");
    auto* tod = sky->AddComponent<TimeOfDay>();
    auto* swap = sky->AddComponent<SwapColorsAtNight>();
    swap->timeOfDay = tod;
    swap->invertScreenColour = true;
    Frames(1);
    for (float darkness : {0.0f, 0.5f, 1.0f}) {
        tod->timeOfDay = darkness;
        tod->fadePerSecond = 0.0f;
        Frames(1);
        for (const AnimationCurve* curve :
             {&ColorCurves::red, &ColorCurves::green, &ColorCurves::blue}) {
            EXPECT_FLOAT_EQ(curve->Evaluate(0.0f), 0.0f) << darkness << ": black stays black";
            // White drops to 0.775 at half darkness and 0.55 at full, staying above black.
            EXPECT_FLOAT_EQ(curve->Evaluate(1.0f), 1.0f - 0.45f * darkness) << darkness;
            EXPECT_GT(curve->Evaluate(1.0f), curve->Evaluate(0.0f)) << "never inverted";
        }
    }
    Comfort::reduceMotion = false;
    engine->Destroy(sky);
    Frames(1);
    ColorCurves::Table table;
    ColorCurves::Bake(table);
    EXPECT_TRUE(ColorCurves::IsIdentity(table));
}

TEST_F(DashTest, WithoutInversionTheCurvesNeverChange) {
    ColorCurves::Reset();
    Entity* sky = engine->CreateEntity("Sky");
    auto* tod = sky->AddComponent<TimeOfDay>();
    sky->AddComponent<SwapColorsAtNight>()->timeOfDay = tod;
    tod->dayTime = false;
    // Two seconds outlast the one-second fade, so the night is complete while the curves stay
    // untouched.
    Frames(60);
    EXPECT_EQ(tod->value(), 1.0f);
    ColorCurves::Table table;
    ColorCurves::Bake(table);
    EXPECT_TRUE(ColorCurves::IsIdentity(table));
}

}  // namespace
}  // namespace qmx::dash::test
