#pragma once
// A run on one long straight segment of a real track, with the character collider's trigger
// box and audio, input through the input system, sounds through the null audio back end, and
// an animator on the model that has the parameters the controller drives.
#include <memory>
#include <set>

#include "../track/TrackFixture.h"
#include "character/CharacterCollider.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/RenderSettings.h"

namespace qmx::test {

inline AudioClipPtr TestClip(const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<size_t>(0.3f * c->frequency), 1000);
    return c;
}

class RunnerTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        engine->AddSystem(&input);
        engine->AddSystem(&animation);
        auto b = std::make_unique<NullAudioBackend>();
        backend = b.get();
        audio = std::make_unique<AudioSystem>(std::move(b));
        engine->AddSystem(audio.get());
        AudioListener::pause = false;
    }
    void TearDown() override {
        engine->RemoveSystem(audio.get());
        engine->RemoveSystem(&input);
        engine->RemoveSystem(&animation);
        RenderSettings::SetGlobalFloat("_BlinkingValue", 0.0f);
        TrackTest::TearDown();
        audio.reset();
    }
    void AddColliderParts(Entity& col) override {
        box = col.AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->center = {0, 0.6f, 0};
        box->size = {0.6f, 1.2f, 0.8f};
        col.AddComponent<AudioSource>()->playOnAwake = false;
    }

    // A run on a straight track with the countdown over (moving at minimum speed), or still
    // counting down.
    void StartRun(float maxSpeed = 10.0f, bool countdown = true) {
        StraightSegment("Long", 400, "[]", "[]", /*coins*/ false);
        Theme("T", R"([{"length": 100000, "templateList": ["Long"]}])");
        Load({"T"});
        track->maxSpeed = maxSpeed;
        controller->GetEntity()->AddComponent<AudioSource>()->playOnAwake = false;
        controller->slideSound = TestClip("slide");
        Begin("T");
        Character* character = controller->character.Get();
        ASSERT_TRUE(character);
        character->jumpSound = TestClip("jump");
        character->hitSound = TestClip("hit");
        character->deathSound = TestClip("death");
        AddAnimator(*character);
        collider()->coinSound = TestClip("coin");
        collider()->premiumSound = TestClip("premium");
        if (!countdown) return;
        Countdown();
        ASSERT_TRUE(track->isMoving());
    }
    void AddAnimator(Character& character) {
        Json j = ParseJson(R"({"parameters": [
            {"name": "Dead", "type": "bool"}, {"name": "Moving", "type": "bool"},
            {"name": "Jumping", "type": "bool"}, {"name": "Sliding", "type": "bool"},
            {"name": "JumpSpeed", "type": "float"}, {"name": "Hit", "type": "trigger"}],
            "layers": [{"name": "Base", "default": "Run", "states": [{"name": "Run"},
            {"name": "runStart"}, {"name": "Start"}]}]})",
                           nullptr)
                     .value();
        animatorController = AnimatorController::FromJson("Runner", j, "runner.json");
        Animator* a = character.GetEntity()->AddComponent<Animator>();
        a->controller = animatorController.get();
        character.animator = a;
    }
    CharacterCollider* collider() const { return controller->characterCollider.Get(); }
    Entity* node() const { return collider()->GetEntity(); }
    Animator* animator() const { return controller->CharacterAnimator(); }

    // Frames, noting every clip started on the way (finished one-shots leave the back end).
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            Started();
        }
    }
    // Touch gestures, one step a frame: down, moves, then held one more frame (stationary),
    // then lifted.
    void Drag(glm::vec2 from, glm::vec2 to, bool lift = true) {
        input.Queue().PointerDown(0, from);
        Step();
        input.Queue().PointerMove(0, to);
        Step();
        Step();
        if (lift) Release(to);
    }
    void Release(glm::vec2 at) {
        input.Queue().PointerUp(0, at);
        Step();
    }
    void Tap(glm::vec2 at = {400, 300}) {
        input.Queue().PointerDown(0, at);
        Step();
        Release(at);
    }
    // Names of the clips started so far, in order.
    std::vector<std::string> Started() {
        for (const auto& v : backend->Voices())
            if (seen.insert(v.id).second) started.push_back(v.clip->name);
        return started;
    }
    int Count(const std::string& clip) {
        auto s = Started();
        return static_cast<int>(std::count(s.begin(), s.end(), clip));
    }

    InputSystem input;
    AnimationSystem animation;
    NullAudioBackend* backend = nullptr;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<AnimatorController> animatorController;
    BoxCollider* box = nullptr;
    std::set<VoiceId> seen;
    std::vector<std::string> started;
};

}  // namespace qmx::test
