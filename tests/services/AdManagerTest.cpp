// The advert manager: one instance, the initialisation guards and their lines, and the general
// advert freezing the game while it shows, putting time back as it was, then cooling down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../platform/core/EngineFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "services/AdManager.h"

namespace qmx::test {
namespace {

// Runs the manager in a test engine and keeps each log line, since much of what the tests check
// shows only there. The advert service, the time scale and the audio pause are global, so they are
// put back after each test.
class AdManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Advertisement::Reset(Advertisement::Mode::Finished);
        // The level becomes a prefix, so a test must include "error: " or "warning: " in the line
        // it looks for.
        m_Previous = Log::SetSink([this](LogLevel level, std::string_view m) {
            lines.push_back((level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "") +
                            std::string(m));
        });
    }
    void TearDown() override {
        // The sink writes into this fixture's lines, so it must be gone before the fixture is.
        // Taking it out first also keeps the engine's shutdown out of them.
        Log::SetSink(m_Previous);
        Time::timeScale = 1.0f;
        AudioListener::pause = false;
        EngineTest::TearDown();
        Advertisement::Reset();
    }
    AdManager* Make(const std::string& id, float adTimer = 1.0f) {
        Entity* e = engine->CreateEntity("AdManager");
        // The entity stays inactive until the fields are set, because the manager starts up on
        // activation and reads its identifier then. The pointer returned may be to a later copy,
        // which is gone a frame afterwards.
        e->SetActive(false);
        auto* m = e->AddComponent<AdManager>();
        m->androidGameID = id;
        m->adTimer = adTimer;
        e->SetActive(true);
        return m;
    }
    bool Logged(const std::string& line) const {
        // The whole line must match: "Not Destroyed" does not count as "Destroyed".
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // A frame as the app runs it: the advert service answers, then the engine steps.
    void AdFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // The service goes first, so the engine step of the same frame can already see the
            // advert's result.
            Advertisement::Tick(1.0f / 30.0f);
            Frames(1);
        }
    }
    std::vector<std::string> lines;

private:
    Log::Sink m_Previous;
};

TEST_F(AdManagerTest, OneInstanceInitialisesTheServiceOnceAndAnEmptyIdentifierIsAnError) {
    Make("");
    EXPECT_TRUE(Logged("Not Destroyed"));
    EXPECT_TRUE(Logged("error: Failed to initialize Pelisk Ads. Game ID is null or empty."));
    EXPECT_FALSE(Advertisement::isInitialized());
    EXPECT_TRUE(Advertisement::IsReady("rewardedVideo")) << "the stand-in works without it";
    // Called by hand to get a fresh engine and service for the second half; the framework's own
    // TearDown then pairs with this SetUp. The lines logged so far are kept.
    TearDown();
    SetUp();

    AdManager* first = Make("qmx-test");
    EXPECT_TRUE(Logged("Initialize Pelisk Ads using Game ID qmx-test with Test Mode disabled."));
    EXPECT_TRUE(Advertisement::isInitialized());
    // The later copy still gets as far as the initialisation guard, so both lines appear. It is
    // counted only after a frame, which gives its removal time to happen.
    Make("qmx-test");
    EXPECT_TRUE(Logged("Destroyed"));
    EXPECT_TRUE(Logged("Pelisk Ads is already initialized."));
    Frames(1);
    EXPECT_EQ(AdManager::instance(), first);
    std::vector<AdManager*> all;
    engine->FindObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u) << "the later copy is gone";
}

TEST_F(AdManagerTest, WithNothingReadyTheCooldownStillStartsAFrameLater) {
    Advertisement::Reset(Advertisement::Mode::Unavailable);
    AdManager* m = Make("qmx-test");
    m->WatchAd();
    EXPECT_TRUE(Logged("Show Ad"));
    EXPECT_EQ(Time::timeScale, 0.0f) << "frozen at once";
    EXPECT_TRUE(AudioListener::pause);
    AdFrames(1);
    EXPECT_EQ(Time::timeScale, 1.0f) << "nothing showed: back after one frame";
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_FALSE(m->allowAd);
    EXPECT_TRUE(Logged("Start AD cool down"));
    EXPECT_FALSE(Logged("Ads Enabled"));
    // At 30 frames a second, 32 frames are about 1.07 s, just past the timer.
    AdFrames(32);  // adTimer 1 s of game time
    EXPECT_TRUE(m->allowAd);
    EXPECT_TRUE(Logged("Ads Enabled"));
}

TEST_F(AdManagerTest, TheGameStaysFrozenWhileTheAdvertShowsAndComesBackAsItWas) {
    AdManager* m = Make("qmx-test");
    // Paused before the advert: paused after it, audio too.
    Time::timeScale = 0.0f;
    // Starting from a paused state tells restoring the old values apart from simply setting time
    // to 1 and audio to on.
    AudioListener::pause = true;
    m->WatchAd();
    EXPECT_TRUE(Advertisement::isShowing());
    AdFrames(1);
    EXPECT_TRUE(Logged("Ad finished. Rewarding Player.."));
    AdFrames(2);
    // The cooldown line is reached although the time scale is still 0, so waiting for the advert
    // to end must not depend on game time.
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(AudioListener::pause);
    EXPECT_TRUE(Logged("Start AD cool down"));

    // Running before: running after; the time scale is 0 for as long as it shows.
    Advertisement::Reset(Advertisement::Mode::Skipped);
    Time::timeScale = 1.0f;
    AudioListener::pause = false;
    // Without this, Logged could match a line left by the first advert.
    lines.clear();
    m->WatchAd();
    EXPECT_EQ(Time::timeScale, 0.0f);
    AdFrames(3);
    EXPECT_TRUE(Logged("Ad Skipped. No REWARD"));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
}

}  // namespace
}  // namespace qmx::test
