// Layered music: stems start together, join and leave with the run's speed ratio, restart
// when the theme changes; the first player lives on, later ones go; the profile's levels.
#include <gtest/gtest.h>

#include "../platform/core/EngineFixture.h"
#include "../profile/TempDataDir.h"
#include "flow/MusicPlayer.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace qmx::test {
namespace {

AudioClipPtr Loop(const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<size_t>(2.0f * c->frequency), 1000);
    return c;
}

class MusicTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayerData::Create();  // as the game's start does
        audio = std::make_unique<AudioSystem>(std::make_unique<NullAudioBackend>());
        engine->AddSystem(audio.get());
        Time::targetFrameRate = 0;
        std::string error;
        mixer = AudioMixer::FromJson("Test",
                                     ParseJson(R"({"groups": [
            {"name": "Master", "volume": -3}, {"name": "Music", "parent": "Master", "volume": -6},
            {"name": "SFX", "parent": "Master", "volume": -9}],
            "exposed": {"MasterVolume": "Master", "MusicVolume": "Music",
                        "MasterSFXVolume": "SFX"}})",
                                               nullptr)
                                         .value(),
                                     error);
        ASSERT_TRUE(mixer) << error;
    }
    void TearDown() override {
        engine->RemoveSystem(audio.get());
        EngineTest::TearDown();
        audio.reset();
    }
    MusicPlayer* MakePlayer(const char* name = "Music") {
        Entity* e = engine->CreateEntity(name);
        e->SetActive(false);
        auto* m = e->AddComponent<MusicPlayer>();
        m->mixer = mixer.get();
        m->maxVolume = 0.4f;
        for (float from : {0.0f, 0.3f, 0.7f}) {
            auto* src = engine->CreateEntity("Stem", e)->AddComponent<AudioSource>();
            src->playOnAwake = false;
            src->loop = true;
            m->stems.push_back({src, Loop("stem"), from});
        }
        e->SetActive(true);
        return m;
    }
    std::vector<float> Volumes(MusicPlayer* m) const {
        std::vector<float> v;
        for (const Stem& s : m->stems) v.push_back(s.source->volume);
        return v;
    }

    TempDataDir dir;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<AudioMixer> mixer;
};

TEST_F(MusicTest, StemsJoinAndLeaveWithTheSpeedRatio) {
    MusicPlayer* m = MakePlayer();
    EXPECT_EQ(Time::targetFrameRate, 30) << "set as the player is made";
    Frames(1);  // Start: all stems begin together, silent
    for (const Stem& s : m->stems) EXPECT_TRUE(s.source->isPlaying());
    EXPECT_EQ(Volumes(m), (std::vector<float>{0, 0, 0}));
    Frames(2);  // 0.05 s later the first stem is up
    EXPECT_EQ(Volumes(m), (std::vector<float>{0.4f, 0, 0}));

    // The ratio passes 0.3: the second stem fades in at 0.5 a second, never past the top.
    m->UpdateVolumes(0.5f);
    EXPECT_NEAR(m->stems[1].source->volume, 0.5f / 30.0f, 1e-5f);
    for (int i = 0; i < 30; ++i) m->UpdateVolumes(0.5f);
    EXPECT_EQ(Volumes(m), (std::vector<float>{0.4f, 0.4f, 0}));
    for (int i = 0; i < 30; ++i) m->UpdateVolumes(0.9f);
    EXPECT_FLOAT_EQ(m->stems[2].source->volume, 0.4f);
    // And leaves again below its threshold.
    m->UpdateVolumes(0.2f);
    EXPECT_NEAR(m->stems[1].source->volume, 0.4f - 0.5f / 30.0f, 1e-5f);

    // A new theme restarts every stem: the upper ones are silent at once.
    Entity* host = engine->CreateEntity("State");
    auto* hostComponent = host->AddComponent<AudioSource>();
    AudioClipPtr theme = Loop("theme");
    MusicPlayer::PlayTheme(theme, *hostComponent);
    EXPECT_EQ(m->GetStem(0), theme);
    EXPECT_FLOAT_EQ(m->stems[2].source->volume, 0.0f);
    Frames(3);
    EXPECT_EQ(Volumes(m), (std::vector<float>{0.4f, 0, 0}));
    // The same theme again leaves the music running.
    Frames(15);
    float into = m->stems[0].source->time();
    MusicPlayer::PlayTheme(theme, *hostComponent);
    Frames(1);
    EXPECT_GT(m->stems[0].source->time(), into) << "not restarted";
}

TEST_F(MusicTest, TheFirstPlayerStaysAndKeepsTheLevelsOfTheProfile) {
    MusicPlayer* first = MakePlayer();
    Frames(1);
    // A new profile takes the mixer's levels, saved at once.
    PlayerData::Create();
    EXPECT_FLOAT_EQ(PlayerData::Get().masterVolume, -3.0f);
    EXPECT_FLOAT_EQ(PlayerData::Get().musicVolume, -6.0f);
    EXPECT_FLOAT_EQ(PlayerData::Get().masterSFXVolume, -9.0f);

    // A second player (say in a scene loaded later) removes itself; the first plays on.
    MusicPlayer* second = MakePlayer("Music2");
    Ref<Entity> secondEntity = second->GetEntity();
    Frames(1);
    EXPECT_FALSE(secondEntity.Get());
    EXPECT_EQ(MusicPlayer::instance(), first);

    // Stored levels go to the mixer on a later start.
    PlayerData::Get().musicVolume = -20.0f;
    PlayerData::Get().Save();
    Destroy(first->GetEntity());
    Frames(1);
    mixer->SetFloat("MusicVolume", 0.0f);
    MakePlayer("Music3");
    Frames(1);
    float db = 0.0f;
    mixer->GetFloat("MusicVolume", db);
    EXPECT_FLOAT_EQ(db, -20.0f);

    LogCapture log;
    MusicPlayer::instance()->SetStem(7, Loop("x"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Trying to set an undefined stem"));
    EXPECT_EQ(MusicPlayer::instance()->GetStem(7), nullptr);
}

}  // namespace
}  // namespace qmx::test
