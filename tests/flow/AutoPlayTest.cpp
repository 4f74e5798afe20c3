/*
 * Registers two brains whose wish to play is switched through flags, then checks whom
 * AutoPlay::Choose picks as the flags change. The choice is made anew at each call: the lowest
 * priority number among the brains that want to play wins.
 */
#include <gtest/gtest.h>

#include "platform/input/AutoPlay.h"
#include "platform/input/VirtualInput.h"

namespace qmx::test {
namespace {

class FakeBrain : public AutoPlayBrain {
public:
    FakeBrain(const char* name, int priority, bool* wants)
        : m_Name(name), m_Priority(priority), m_Wants(wants) {}
    const char* Name() const override { return m_Name; }
    int Priority() const override { return m_Priority; }
    bool Wants() override { return *m_Wants; }
    void Think(VirtualInput&) override {}

private:
    const char* m_Name;
    int m_Priority;
    bool* m_Wants;
};

TEST(AutoPlayTest, TheFirstBrainByPriorityWhoseModeIsOnScreenPlays) {
    // Static because AutoPlay owns the registered brains, and their pointers to these flags may be
    // used after the test body ends.
    static bool late = false, early = false;
    // Registered late-priority first: the order of registration must not matter.
    AutoPlay::Register(std::make_unique<FakeBrain>("late", -10, &late));
    AutoPlay::Register(std::make_unique<FakeBrain>("early", -20, &early));
    late = true;
    early = false;
    ASSERT_NE(AutoPlay::Choose(), nullptr);
    EXPECT_STREQ(AutoPlay::Choose()->Name(), "late");
    early = true;
    EXPECT_STREQ(AutoPlay::Choose()->Name(), "early");
    late = early = false;
    // Brains registered elsewhere in the process may still answer, provided they come after -10.
    AutoPlayBrain* other = AutoPlay::Choose();
    EXPECT_TRUE(other == nullptr || other->Priority() > -10);
}

}  // namespace
}  // namespace qmx::test
