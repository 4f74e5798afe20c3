/*
 * Checks which sounds the game starts, and when, by running a real AudioSystem on a
 * NullAudioBackend and reading its voices. Clips are told apart by name, and the fixture gathers
 * the names in the order they began. A voice leaves the backend when it ends, so the gathering has
 * to happen while the clip still plays.
 */
#include <memory>
#include <set>

#include "DashFixture.h"
#include "dash/Scores.h"
#include "dash/SoundSequence.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"

namespace qmx::dash::test {
namespace {

// Makes a clip of constant samples, since only its name and length matter. The length follows the
// clip's own frequency, so 0.2 s lasts about six frames at any rate.
AudioClipPtr Clip(const char* name, float seconds = 0.2f) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<size_t>(seconds * c->frequency), 1000);
    return c;
}

class SoundTest : public DashTest {
protected:
    void SetUp() override {
        DashTest::SetUp();
        auto b = std::make_unique<NullAudioBackend>();
        // The raw pointer is taken before the move, as AudioSystem owns the backend from then on;
        // it is valid only while audio lives.
        backend = b.get();
        audio = std::make_unique<AudioSystem>(std::move(b));
        engine->AddSystem(audio.get());
        AudioListener::pause = false;
        Scores::highestScore = 0.0f;
    }
    void TearDown() override {
        // The engine holds just a raw pointer to the audio system, so the system is unhooked first
        // and freed last, after the engine and its entities.
        engine->RemoveSystem(audio.get());
        engine.reset();
        audio.reset();
    }
    AudioSource* Speaker(Entity* on) {
        auto* s = on->AddComponent<AudioSource>();
        // Without this a source could start by itself and add a voice the test did not ask for.
        s->playOnAwake = false;
        return s;
    }
    // Names of the clips started so far, in order.
    std::vector<std::string> Started() {
        for (const auto& v : backend->Voices())
            if (seen.insert(v.id).second) started.push_back(v.clip->name);
        return started;
    }
    // Frames, noting every clip started on the way (finished one-shots leave the backend).
    void Step(int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            Started();
        }
    }
    NullAudioBackend* backend = nullptr;
    std::unique_ptr<AudioSystem> audio;
    std::set<VoiceId> seen;
    std::vector<std::string> started;
};

TEST_F(SoundTest, JumpAndHitPlayTheirClips) {
    MakeAll();
    AudioSource* s = Speaker(hero);
    jd->jumpAudioSource = s;
    jd->jumpAudioClip = Clip("jump");
    hit->audioSource = s;
    hit->audioClip = Clip("hit");
    Frames(1);
    jd->jump();
    EXPECT_EQ(Started(), std::vector<std::string>{"jump"});
    jd->jump();  // airborne: no second jump, no second sound
    EXPECT_EQ(Started().size(), 1u);
    Entity* cactus = engine->CreateEntity("Cactus");
    cactus->AddComponent<BoxCollider2D>()->isTrigger = true;
    cactus->SetPosition(hero->Position());
    // Waits up to 40 frames for the hit, and stops at once so that the hit clip is still playing
    // when Started looks.
    for (int i = 0; i < 40 && !hit->gameOver; ++i) Frames(1);
    ASSERT_TRUE(hit->gameOver);
    EXPECT_EQ(Started(), (std::vector<std::string>{"jump", "hit"}));
}

TEST_F(SoundTest, EachNewHundredFlashesOnceWithItsSound) {
    MakeLevel();
    Entity* e = engine->CreateEntity("Scores");
    auto* scores = e->AddComponent<Scores>();
    auto number = [&](const char* name) {
        Entity* n = engine->CreateEntity(name);
        return n->AddComponent<Number>();
    };
    scores->score = number("Score");
    scores->highScore = number("HighScore");
    scores->flashScore = number("Flash");
    scores->audioSource = Speaker(e);
    scores->audioClip = Clip("hundred");
    Frames(5);
    EXPECT_TRUE(Started().empty());  // no flash at 0
    level->distanceRan = 99.0f;
    Frames(1);
    EXPECT_TRUE(Started().empty());
    // A frame adds 10 / 30 x 0.25 = 0.083, so 99.0 above stayed below the hundred while 99.99
    // becomes 100.07.
    level->distanceRan = 99.99f;
    Frames(1);  // passes 100
    EXPECT_EQ(Started(), std::vector<std::string>{"hundred"});
    EXPECT_EQ(scores->flashScore->Value(), 100);
    EXPECT_EQ(scores->lastHundred, 1);
    Frames(10);
    EXPECT_EQ(Started().size(), 1u);
    level->distanceRan = 200.0f;
    Frames(1);
    EXPECT_EQ(Started().size(), 2u);
    EXPECT_EQ(scores->flashScore->Value(), 200);

    // Without the clip, the score is shown but nothing flashes.
    scores->audioClip.reset();
    level->distanceRan = 300.0f;
    Frames(1);
    EXPECT_EQ(Started().size(), 2u);
    // Still 2 at a score of 300: without a clip the hundred is not even counted.
    EXPECT_EQ(scores->lastHundred, 2);
    EXPECT_EQ(scores->score->Value(), 300);
}

TEST_F(SoundTest, SequencePlaysEachSetClipOnceAtItsTime) {
    Entity* e = engine->CreateEntity("Intro");
    Speaker(e);
    auto* seq = e->AddComponent<SoundSequence>();
    seq->soundOne = Clip("one");
    seq->soundOneTimer = 0.55f;
    seq->soundThree = Clip("three");
    // A later slot with an earlier time shows that the timers set the order, not the slots. Frame
    // 9 is 8 / 30 = 0.267 s after the start, the first past 0.25.
    seq->soundThreeTimer = 0.25f;
    seq->soundSixTimer = 0.1f;  // no clip: nothing
    // Start runs in frame 1 (t = 1/30): "three" is due in frame 9, "one" in frame 18.
    Step(8);
    EXPECT_TRUE(Started().empty());
    Step(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"three"});
    Step(8);
    EXPECT_EQ(Started(), std::vector<std::string>{"three"});
    Step(1);
    EXPECT_EQ(Started(), (std::vector<std::string>{"three", "one"}));
    Step(60);
    EXPECT_EQ(backend->StartedCount(), 2);
}

}  // namespace
}  // namespace qmx::dash::test
