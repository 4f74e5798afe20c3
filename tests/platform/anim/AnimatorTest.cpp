// Animator controllers: parameters, trigger consumption, transitions on conditions and exit
// time, state behaviours told of enter and exit in order, Play, and clips moving the tree.
#include <gtest/gtest.h>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx::test {

// Shared by every behaviour copy of every animator, so the order of events across states and
// entities can be compared as one list. SetUp empties it for each test.
std::vector<std::string> g_StateLog;

// Records what it is told; `tag` is a setting read from the controller file.
struct RecordingBehaviour : StateMachineBehaviour {
    // Keeps "?" when the controller file gives no tag, which would show up in the log.
    std::string tag = "?";
    int entered = 0;  // per animator copy
    static void DeclareSettings(Settings<RecordingBehaviour>& s) {
        s.Field("tag", &RecordingBehaviour::tag);
    }
    // Writes lines such as "enter run #1 L0 Dino". The number comes from this copy's own counter,
    // so it rises when the same animator enters the state again and starts at 1 for another
    // animator.
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int layer) override {
        ++entered;
        g_StateLog.push_back("enter " + tag + " #" + std::to_string(entered) + " L" +
                             std::to_string(layer) + " " + a.GetEntity()->name);
    }
    // The "(Hit)" suffix proves that info describes the state being left, not the one about to be
    // entered.
    void OnStateExit(Animator& a, const AnimatorStateInfo& info, int) override {
        g_StateLog.push_back("exit " + tag + " " + a.GetEntity()->name +
                             (info.IsName("Hit") ? " (Hit)" : ""));
    }
};
// Lets the "type" strings in the controller JSON below find this class by name.
QMX_REGISTER_STATE_BEHAVIOUR(RecordingBehaviour)

namespace {

// No transition leads to Jump, so tests reach it with Play(). Left has no way out. Hit can be
// entered from any state through its trigger, and Jump and Hit return to Run by exit time alone,
// without conditions.
const char* k_Controller = R"({
  "parameters": [
    {"name": "Moving", "type": "bool"},
    {"name": "JumpSpeed", "type": "float", "default": 1},
    {"name": "Hit", "type": "trigger"},
    {"name": "Lane", "type": "int", "default": 1}
  ],
  "layers": [{
    "name": "Base", "default": "Idle",
    "states": [
      {"name": "Idle", "behaviours": [{"type": "RecordingBehaviour", "tag": "idle"}]},
      {"name": "Run", "clip": {"length": 1.0, "loop": true, "curves": [
          {"path": "Body", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}]},
       "behaviours": [{"type": "RecordingBehaviour", "tag": "run"}]},
      {"name": "Jump", "speedParameter": "JumpSpeed", "clip": {"length": 0.5, "curves": [
          {"path": "Body/Shield", "property": "active", "keys": [[0, false], [0.25, true]]},
          {"path": "Body", "property": "sprite.rect", "keys": [[0, [0, 0, 8, 8]], [0.2, [8, 0, 8, 8]]]}]}},
      {"name": "Hit", "clip": {"length": 0.2}, "behaviours": [{"type": "RecordingBehaviour", "tag": "hit"}]},
      {"name": "Left"}
    ],
    "transitions": [
      {"from": "Any", "to": "Hit", "conditions": [{"parameter": "Hit", "mode": "if"}]},
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Moving", "mode": "if"}]},
      {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Moving", "mode": "ifNot"}]},
      {"from": "Run", "to": "Left", "conditions": [{"parameter": "Lane", "mode": "less", "value": 1}]},
      {"from": "Jump", "to": "Run", "exitTime": 1.0},
      {"from": "Hit", "to": "Run", "exitTime": 1.0}
    ]
  }]
})";

class AnimatorTest : public EngineTest {
protected:
    // Each test gets a freshly parsed controller and one dino, but no frame has run yet, so the
    // default state has not been entered when the test body starts.
    void SetUp() override {
        EngineTest::SetUp();
        engine->AddSystem(&system);
        g_StateLog.clear();
        // Add() hands back a plain pointer that the animators share. It is used until
        // AnimatorControllers::Clear(), which is why TearDown calls that last.
        controller = AnimatorControllers::Add(AnimatorController::FromJson(
            "TestDino", Json::parse(k_Controller), "anim/TestDino.json"));
        ASSERT_TRUE(controller);
        dino = MakeDino("Dino");
    }
    void TearDown() override {
        // The system is a fixture member known to the engine by address, so it leaves first. The
        // engine teardown comes next, while the controller the animators point at is still
        // registered.
        engine->RemoveSystem(&system);
        EngineTest::TearDown();
        AnimatorControllers::Clear();
    }
    // The child names matter: the clips address "Body" and "Body/Shield" as paths from the
    // animator's entity. Shield starts active so that the Jump clip's first key, which turns it
    // off, has a visible effect.
    Animator* MakeDino(const std::string& name) {
        Entity* root = engine->CreateEntity(name);
        Entity* body = engine->CreateEntity("Body", root);
        body->AddComponent<SpriteRenderer>();
        engine->CreateEntity("Shield", body)->SetActive(true);
        Animator* a = root->AddComponent<Animator>();
        a->controller = controller;
        return a;
    }
    bool In(const char* state, int layer = 0) {
        return dino->GetCurrentAnimatorStateInfo(layer).IsName(state);
    }
    AnimationSystem system;
    const AnimatorController* controller = nullptr;
    Animator* dino = nullptr;
};

TEST_F(AnimatorTest, ParametersByIdAndNameWithDefaults) {
    // An id can be computed once and kept, and it reaches the same parameter as the name does: the
    // value set by id here is read back by name below.
    static const int s_Moving = Animator::StringToHash("Moving");
    EXPECT_EQ(s_Moving, AnimatorHash("Moving"));
    EXPECT_FALSE(dino->GetBool(s_Moving));
    EXPECT_EQ(dino->GetFloat("JumpSpeed"), 1.0f);
    EXPECT_EQ(dino->GetInteger("Lane"), 1);
    dino->SetBool(s_Moving, true);
    dino->SetFloat("JumpSpeed", 2.5f);
    dino->SetInteger("Lane", 2);
    EXPECT_TRUE(dino->GetBool("Moving"));
    EXPECT_EQ(dino->GetFloat("JumpSpeed"), 2.5f);
    EXPECT_EQ(dino->GetInteger("Lane"), 2);

    LogCapture log;
    // Setting an unknown parameter has no effect, and reading it gives false. The two sets and the
    // read together log a single warning.
    dino->SetBool("Flying", true);
    dino->SetBool("Flying", true);
    EXPECT_FALSE(dino->GetBool("Flying"));
    int warnings = 0;
    for (const auto& l : log.Lines()) warnings += l.level == LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 1);  // once per unknown name, not every frame
}

TEST_F(AnimatorTest, ConditionsMoveBetweenStatesAndBehavioursHearEnterAndExit) {
    // The first step enters the default state; until then nothing is logged.
    Frames(1);
    EXPECT_TRUE(In("Idle"));
    dino->SetBool("Moving", true);
    Frames(1);
    EXPECT_TRUE(In("Run"));
    dino->SetBool("Moving", false);
    Frames(1);
    EXPECT_TRUE(In("Idle"));
    // The old state's exit comes before the new state's enter. Idle shows #2 the second time
    // because its behaviour copy lives as long as the animator and is not rebuilt on entry.
    EXPECT_EQ(g_StateLog, (std::vector<std::string>{"enter idle #1 L0 Dino", "exit idle Dino",
                                                    "enter run #1 L0 Dino", "exit run Dino",
                                                    "enter idle #2 L0 Dino"}));

    // Each animator has its own behaviour copies.
    g_StateLog.clear();
    // Dino stays in Idle and logs nothing, so the only line is from the new animator, whose
    // counter starts at 1 although Dino's copy already reached 2.
    MakeDino("Other");
    Frames(1);
    EXPECT_EQ(g_StateLog, (std::vector<std::string>{"enter idle #1 L0 Other"}));
}

TEST_F(AnimatorTest, TriggersWaitUntilATransitionConsumesThem) {
    dino->SetBool("Moving", true);
    Frames(2);
    ASSERT_TRUE(In("Run"));
    dino->SetTrigger("Hit");
    // A set trigger reads as true until a transition takes it.
    EXPECT_TRUE(dino->GetBool("Hit"));
    Frames(1);
    EXPECT_TRUE(In("Hit"));
    EXPECT_FALSE(dino->GetBool("Hit"));  // consumed
    // The 0.2 s clip lasts 6 frames: after 5 it is at 0.833 of its length, and the sixth reaches
    // the exit time of 1.0.
    Frames(5);                           // 0.2 s clip: back to running at exit time, once
    EXPECT_TRUE(In("Hit"));
    Frames(1);
    EXPECT_TRUE(In("Run"));
    EXPECT_EQ(g_StateLog.back(), "enter run #2 L0 Dino");
    EXPECT_EQ(g_StateLog[g_StateLog.size() - 2], "exit hit Dino (Hit)");
    // Had the trigger stayed set, the transition from Any would have entered Hit again within
    // these frames.
    Frames(10);
    EXPECT_TRUE(In("Run"));  // no trigger left to fire again

    // Resetting a trigger that is not set does nothing, and one set and reset before the next step
    // never fires.
    dino->ResetTrigger("Hit");
    dino->SetTrigger("Hit");
    dino->ResetTrigger("Hit");
    Frames(1);
    EXPECT_TRUE(In("Run"));
}

TEST_F(AnimatorTest, ExitTimeFollowsTheSpeedParameter) {
    Frames(1);
    dino->Play("Jump");
    Frames(1);  // Play takes effect at the next step, at time 0
    ASSERT_TRUE(In("Jump"));
    AnimatorStateInfo info = dino->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.length, 0.5f);
    EXPECT_EQ(dino->CurrentClipLength(0), 0.5f);
    EXPECT_EQ(info.normalizedTime, 0.0f);
    // Normalized time is elapsed time over clip length: 14 frames are 0.467 s of 0.5 s, or 14/15.
    Frames(14);
    EXPECT_TRUE(In("Jump"));
    EXPECT_NEAR(dino->GetCurrentAnimatorStateInfo(0).normalizedTime, 14.0f / 15, 1e-4f);
    Frames(1);  // 15 frames = 0.5 s
    EXPECT_TRUE(In("Run"));

    // At speed 2 the 0.5 s clip takes 7.5 frames. After 7 it is at 0.933, and the eighth passes
    // 1.0.
    dino->SetFloat("JumpSpeed", 2.0f);
    dino->Play("Jump");
    Frames(1);
    Frames(7);
    EXPECT_TRUE(In("Jump"));
    Frames(1);  // twice as fast: 8 frames > 0.25 s
    EXPECT_TRUE(In("Run"));
}

TEST_F(AnimatorTest, ClipsMoveActivateAndRecolourTheTree) {
    Entity* body = dino->GetEntity()->FindChild("Body");
    Entity* shield = dino->GetEntity()->FindChild("Body/Shield");
    dino->SetBool("Moving", true);
    Frames(1);   // enters Run at time 0
    // The entering frame does not advance the clip, so these 15 frames alone give 0.5 s and y = 1.
    Frames(15);  // 0.5 s into a 1 s clip from y 0 to 2
    EXPECT_NEAR(body->LocalPosition().y, 1.0f, 1e-4f);
    // 1.5 s wraps to 0.5 s, so the height is the same again.
    Frames(30);  // it loops
    EXPECT_NEAR(body->LocalPosition().y, 1.0f, 1e-3f);

    // The keys at time 0 apply on the entering frame: the shield goes off and the first sprite
    // cell is set.
    dino->Play("Jump");
    Frames(1);
    EXPECT_FALSE(shield->ActiveSelf());
    EXPECT_EQ(body->GetComponent<SpriteRenderer>()->rect, glm::vec4(0, 0, 8, 8));
    // Rectangles and active flags switch at their key instead of blending. At 0.2 s the rect key
    // is reached, while the shield's key at 0.25 s is not.
    Frames(6);  // 0.2 s: the cell steps
    EXPECT_EQ(body->GetComponent<SpriteRenderer>()->rect, glm::vec4(8, 0, 8, 8));
    EXPECT_FALSE(shield->ActiveSelf());
    Frames(2);  // 0.267 s
    EXPECT_TRUE(shield->ActiveSelf());
}

TEST_F(AnimatorTest, ControllerErrorsNameTheFileAndTheRestLoads) {
    LogCapture log;
    // Each entry has one fault, and a bad one is reported and dropped without giving up the load.
    // State A is the exception: it stays, although its behaviour type is unknown.
    auto c = AnimatorController::FromJson("Bad", Json::parse(R"({
      "parameters": [{"name": "X", "type": "vector"}, {"name": "Go", "type": "bool"}],
      "layers": [{"default": "Nope", "states": [
          {"name": "A", "behaviours": [{"type": "NoSuchBehaviour"}]}, {"name": "B"}],
        "transitions": [
          {"from": "A", "to": "C", "conditions": [{"parameter": "Go"}]},
          {"from": "A", "to": "B", "conditions": [{"parameter": "Missing"}]},
          {"from": "A", "to": "B"},
          {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "mode": "if"}]}]}]})"),
                                          "anim/Bad.json");
    ASSERT_TRUE(c);
    for (const char* want :
         {"anim/Bad.json: parameter 'X': unknown type 'vector'", "default names no state",
          "unknown state behaviour 'NoSuchBehaviour'", "transition A -> C: names a state",
          "bad condition", "needs conditions or an exit time"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, want)) << want;
    // What is left is the parameter Go, the states A and B, and the last transition, the only one
    // with valid states and a valid condition.
    EXPECT_EQ(c->parameters.size(), 1u);
    EXPECT_EQ(c->layers[0].states.size(), 2u);
    EXPECT_EQ(c->layers[0].transitions.size(), 1u);
    // A controller with no layers at all is refused, not returned empty.
    EXPECT_FALSE(AnimatorController::FromJson("Empty", Json::parse("{}"), "anim/Empty.json"));
}

}  // namespace
}  // namespace qmx::test
