/*
 * Runs the whole app headless for three frames, twice, to check how long a system made by a
 * registered factory lives. The system counts its instances and frames in statics, and a stop hook
 * copies what it sees at shutdown into globals that the test reads after App::Run returns.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/App.h"
#include "platform/core/Engine.h"

namespace qmx::test {
namespace {

struct CountingSystem : EngineSystem {
    static inline int alive = 0;
    static inline int frames = 0;
    CountingSystem() { ++alive; }
    ~CountingSystem() override { --alive; }
    void BeginFrame() override { ++frames; }
};

// What the stop hooks saw: the app's own systems are still there for them.
bool s_Wanted = true;
// Starts at -1, a count that cannot occur, so a hook that never ran is noticed.
int s_AliveAtStop = -1;
bool s_InEngineAtStop = false;

TEST(AppTest, OwnedSystemsLiveForTheRunAndGoAfterTheStopHooks) {
    App::AddSystem([](Engine&, const AppOptions&) -> std::unique_ptr<EngineSystem> {
        if (!s_Wanted) return nullptr;
        return std::make_unique<CountingSystem>();
    });
    App::AddStopHook([] {
        s_AliveAtStop = CountingSystem::alive;
        s_InEngineAtStop = Engine::Current().FindSystem<CountingSystem>() != nullptr;
    });
    AppOptions o;
    o.headless = true;
    o.frames = 3;
    o.scene = "Showcase";
    o.contentDir = QMX_TEST_CONTENT_DIR;
    o.dataDir = (std::filesystem::path(::testing::TempDir()) / "qmx-app-test").string();

    EXPECT_EQ(App::Run(o), 0);
    EXPECT_EQ(CountingSystem::frames, 3);
    EXPECT_EQ(s_AliveAtStop, 1);
    EXPECT_TRUE(s_InEngineAtStop);
    EXPECT_EQ(CountingSystem::alive, 0) << "destroyed when the run ends";

    // A factory that declines adds nothing.
    s_Wanted = false;
    // The factory and the hook stay registered for the second run. The alive count seen at stop
    // must change from 1 to 0, which shows that the hook ran again.
    CountingSystem::frames = 0;
    EXPECT_EQ(App::Run(o), 0);
    EXPECT_EQ(CountingSystem::frames, 0);
    EXPECT_EQ(s_AliveAtStop, 0);
    EXPECT_FALSE(s_InEngineAtStop);
}

}  // namespace
}  // namespace qmx::test
