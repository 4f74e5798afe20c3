// The advert stand-in: decided results arrive on the next frame, interactive ones come from
// the drawn advert's buttons, a show that cannot happen still answers Failed, and the drawn
// advert keeps playing while game time is frozen.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../ui/UIFixture.h"
#include "platform/services/Advertisement.h"
#include "platform/ui/AdvertCard.h"

namespace qmx::test {
namespace {

using Mode = Advertisement::Mode;

// Collects the answers to a show in the order they come. The callback holds a pointer to this
// object, so it must stay in place and outlive the shows it was passed to.
struct Results {
    std::vector<ShowResult> got;
    ShowOptions Options() {
        return {[this](ShowResult r) { got.push_back(r); }};
    }
};

// Each mode goes through the same steps: Show, one Tick that brings the answer, and one more that
// must bring nothing. Unavailable takes the same path, so a caller waiting for its callback is not
// left hanging.
TEST(Advertisement, DecidedModesAnswerOnTheNextTickNotInsideShow) {
    struct Case {
        Mode mode;
        bool ready;
        ShowResult result;
    };
    for (Case c : {Case{Mode::Finished, true, ShowResult::Finished},
                   Case{Mode::Skipped, true, ShowResult::Skipped},
                   Case{Mode::Failed, true, ShowResult::Failed},
                   Case{Mode::Unavailable, false, ShowResult::Failed}}) {
        Advertisement::Reset(c.mode);
        EXPECT_EQ(Advertisement::IsReady("rewardedVideo"), c.ready);
        EXPECT_EQ(Advertisement::IsReady("video"), c.ready);
        Results r;
        Advertisement::Show("rewardedVideo", r.Options());
        EXPECT_TRUE(r.got.empty()) << "the result is later, never inside Show";
        // A show that was refused is not playing, even while its Failed answer is still due.
        EXPECT_EQ(Advertisement::isShowing(), c.ready);
        Advertisement::Tick(1.0f / 30.0f);
        ASSERT_EQ(r.got.size(), 1u);
        EXPECT_EQ(r.got[0], c.result);
        EXPECT_FALSE(Advertisement::isShowing());
        Advertisement::Tick(1.0f / 30.0f);
        EXPECT_EQ(r.got.size(), 1u) << "answered once";
    }
}

// Here the test plays the presenter: it keeps the callback it is handed and calls it when it
// chooses, where the decided modes answer from Tick.
TEST(Advertisement, InteractiveLoadsThenThePresenterAnswersOnce) {
    Advertisement::Reset(Mode::Interactive);
    // Filled through a reference by the presenter below; its size tells how many shows really
    // reached the screen.
    std::vector<std::function<void(ShowResult)>> presented;
    Advertisement::SetPresenter([&](const std::string&, std::function<void(ShowResult)> done) {
        presented.push_back(done);
    });
    EXPECT_FALSE(Advertisement::IsReady("rewardedVideo")) << "loading";
    Results early;
    Advertisement::Show("rewardedVideo", early.Options());
    // A tick of no length delivers the waiting refusal without moving the loading on, so the
    // advert is still not ready.
    Advertisement::Tick(0.0f);
    EXPECT_EQ(early.got, std::vector<ShowResult>{ShowResult::Failed}) << "not ready: refused";
    EXPECT_TRUE(presented.empty());

    // One tick as long as the whole load is enough; it makes "video" ready as well, which the
    // second show below relies on.
    Advertisement::Tick(Advertisement::k_LoadSeconds);
    ASSERT_TRUE(Advertisement::IsReady("rewardedVideo"));
    Results r, second;
    Advertisement::Show("rewardedVideo", r.Options());
    // The presenter is called inside Show: no Tick has run in between.
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_TRUE(Advertisement::isShowing());
    // One at a time: another show while this one plays is refused, but answered.
    ASSERT_TRUE(Advertisement::IsReady("video"));
    Advertisement::Show("video", second.Options());
    Advertisement::Tick(0.0f);
    EXPECT_EQ(second.got, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_TRUE(Advertisement::isShowing()) << "the refused show did not end the playing one";

    // The first answer counts and reaches the caller at once, without a Tick. The second call is
    // dropped, so a late Finished cannot turn a skipped advert into a reward.
    presented[0](ShowResult::Skipped);
    presented[0](ShowResult::Finished);
    EXPECT_EQ(r.got, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_FALSE(Advertisement::isShowing());
    EXPECT_FALSE(Advertisement::IsReady("rewardedVideo")) << "the next one loads again";
    Advertisement::Reset();
}

class AdvertCardTest : public UITest {
protected:
    // timeScale is shared by the whole program, and TearDown runs even when an ASSERT has left the
    // test early, so a frozen clock does not leak into the next test.
    void TearDown() override {
        Time::timeScale = 1.0f;
        UITest::TearDown();
    }
    // Finds a button of the open card by name, or null while the card does not have it, which is
    // how the tests see that a button has not come yet or is gone.
    Entity* Control(const char* name) { return engine->Find("Advert/Card/" + std::string(name)); }
};

TEST_F(AdvertCardTest, SkipShowsAfterAMomentAndAnswersSkipped) {
    std::optional<ShowResult> answer;
    Time::timeScale = 0.0f;  // the game is frozen under the advert; the advert is not
    AdvertCard::Open(*engine, [&](ShowResult r) { answer = r; });
    Frames(1);
    EXPECT_EQ(engine->Find("Advert/Card/Skip"), nullptr) << "no skip at first";
    // Seconds become frames at 30 a second. The cast drops any fraction, and the two extra frames
    // make up for it.
    Frames(static_cast<int>(AdvertCard::k_SkipAfter * 30) + 2);
    Entity* skip = Control("Skip");
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(Control("Close"), nullptr);
    skip->GetComponent<Button>()->Click();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, ShowResult::Skipped);
    // The answer came within Click itself; the card's removal is only looked for after another
    // frame.
    Frames(1);
    EXPECT_EQ(engine->Find("Advert"), nullptr) << "the advert is gone";
}

// Plays the card through without touching it, then closes it. Game time runs at its normal rate
// here, unlike in the skip test.
TEST_F(AdvertCardTest, CloseReplacesSkipAtTheEndAndAnswersFinished) {
    std::optional<ShowResult> answer;
    AdvertCard* card = AdvertCard::Open(*engine, [&](ShowResult r) { answer = r; });
    Text* countdown = engine->Find("Advert/Card/Countdown")->GetComponent<Text>();
    // Read before any frame has run, so Open itself must already have filled in the countdown.
    EXPECT_EQ(countdown->text, "Reward in 5");
    Frames(static_cast<int>(AdvertCard::k_Length * 30) + 2);
    EXPECT_GE(card->elapsed(), AdvertCard::k_Length);
    // By now the time for Skip has passed too; were it still there beside Close, a player could
    // lose a reward already earned.
    EXPECT_EQ(Control("Skip"), nullptr);
    Entity* close = Control("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(answer.has_value()) << "nothing is answered until the player closes it";
    close->GetComponent<Button>()->Click();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, ShowResult::Finished);
}

}  // namespace
}  // namespace qmx::test
