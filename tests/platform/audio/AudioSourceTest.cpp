// Sources on the null back end: play, loop, delays, one-shots, the global pause, and the
// mixer's levels reaching the voices.
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/EngineFixture.h"

namespace qmx::test {
namespace {

// Makes a clip of seconds * rate samples, the product cut to a whole number. At 3000 samples a
// second one test frame of 1/30 s covers 100 samples, so Clip(0.5f) has 1500 samples and lasts 15
// frames.
AudioClipPtr Clip(float seconds, int rate = 3000) {
    auto c = std::make_shared<AudioClip>();
    c->name = "test";
    c->frequency = rate;
    c->samples.assign(static_cast<size_t>(seconds * rate), 1000);
    return c;
}

class AudioSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto b = std::make_unique<NullAudioBackend>();
        // The address is taken before the move, since b is null afterwards. The system owns the
        // back end, so this pointer is good only until audio is reset.
        backend = b.get();
        audio = std::make_unique<AudioSystem>(std::move(b));
        engine->AddSystem(audio.get());
        mixer = AudioMixer::MakeMain();
        // The pause is a static flag that outlives a test, so it is cleared here and again in
        // TearDown.
        AudioListener::pause = false;
        source = engine->CreateEntity("Speaker")->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    void TearDown() override {
        // The engine was given a bare pointer to the system, so the system is taken out first. It
        // is destroyed after the engine, so it still exists while the engine's sources go.
        engine->RemoveSystem(audio.get());
        engine.reset();
        audio.reset();
        AudioListener::pause = false;
    }
    // Null means no voice or more than one, so a pointer also proves that the count is one. It
    // leads into the back end's list: ask again after a frame rather than keep it.
    const NullAudioBackend::Voice* OnlyVoice() {
        return backend->Voices().size() == 1 ? &backend->Voices()[0] : nullptr;
    }
    NullAudioBackend* backend = nullptr;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<AudioMixer> mixer;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthThenStops) {
    source->clip = Clip(0.5f);  // 15 frames
    source->Play();
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_EQ(OnlyVoice()->clip, source->clip);
    Frames(1);  // the frame of Play has passed: the clip is 1/30 s in
    EXPECT_NEAR(source->time(), 1.0f / 30, 1e-5f);
    Frames(13);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 14.0f / 30, 1e-4f);
    // The 15th frame reaches the end: the source stops, its time goes back to 0 and the voice
    // leaves the back end.
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(backend->Voices().empty());

    Time::timeScale = 0.0f;  // sound runs on unscaled time
    source->Play();
    Frames(15);
    EXPECT_FALSE(source->isPlaying());
    Time::timeScale = 1.0f;
}

TEST_F(AudioSourceTest, LoopWrapsAndReplayRestarts) {
    source->clip = Clip(0.2f);  // 6 frames
    source->loop = true;
    source->Play();
    // 8 frames into a 6-frame clip is one wrap and 2 frames more, so the time reads 2/30.
    Frames(8);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 2.0f / 30, 1e-4f);
    EXPECT_TRUE(OnlyVoice() && OnlyVoice()->loop);
    source->loop = false;  // the loop ends at the next end of the clip
    // The change of loop reaches the voice with the next frame. From 2 frames in, this frame and
    // the three below make 6, the clip's end.
    Frames(1);
    EXPECT_FALSE(OnlyVoice()->loop);
    Frames(3);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    Frames(3);
    source->Play();  // again from the start, on a new voice
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(backend->Voices().size(), 1u);
    // Three Play calls, three starts: the wraps of the loop started no voice of their own.
    EXPECT_EQ(backend->StartedCount(), 3);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend->Voices().empty());
}

TEST_F(AudioSourceTest, PlayDelayedWaitsThenStartsOnTime) {
    source->clip = Clip(1.0f);
    source->PlayDelayed(0.5f);
    EXPECT_TRUE(source->isPlaying());  // scheduled counts as playing
    Frames(14);
    EXPECT_TRUE(backend->Voices().empty());
    EXPECT_EQ(source->time(), 0.0f);
    Frames(1);  // 15 frames = 0.5 s
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_NEAR(source->time(), 0.0f, 1e-4f);
    Frames(3);
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);

    source->PlayDelayed(0.1f);
    source->Stop();  // a stop cancels the wait
    Frames(10);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend->Voices().empty());
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutTouchingTheClip) {
    source->clip = Clip(2.0f);
    source->loop = true;
    source->Play();
    Frames(3);
    AudioClipPtr blip = Clip(0.1f);  // 3 frames
    source->PlayOneShot(blip, 0.5f);
    Frames(1);
    // The first blip ends 3 frames after its start, at frame 6, and this one, started a frame
    // later, at frame 7. The counts below therefore go 2, 1, 0.
    source->PlayOneShot(blip, 0.5f);
    EXPECT_EQ(backend->Voices().size(), 3u);
    EXPECT_EQ(audio->OneShotCount(source), 2);
    EXPECT_NEAR(backend->Voices()[1].gain, 0.5f, 1e-6f);
    EXPECT_EQ(source->clip->length(), 2.0f);
    EXPECT_NEAR(source->time(), 4.0f / 30, 1e-4f);
    Frames(2);
    EXPECT_EQ(audio->OneShotCount(source), 1);
    Frames(1);
    EXPECT_EQ(audio->OneShotCount(source), 0);
    EXPECT_EQ(backend->Voices().size(), 1u);

    // A one-shot alone keeps the source playing; Stop silences it too.
    source->Stop();
    source->PlayOneShot(blip);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend->Voices().empty());
}

TEST_F(AudioSourceTest, GlobalPauseFreezesAllButSourcesThatIgnoreIt) {
    AudioSource* ui = engine->CreateEntity("Ui")->AddComponent<AudioSource>();
    ui->playOnAwake = false;
    ui->ignoreListenerPause = true;
    source->clip = Clip(1.0f);
    ui->clip = Clip(1.0f);
    source->Play();
    source->PlayOneShot(Clip(0.2f));
    ui->Play();
    Frames(3);
    AudioListener::pause = true;
    Frames(1);  // the frame the pause was set in still counted; this one does not
    float frozen = source->time();
    Frames(20);
    EXPECT_EQ(source->time(), frozen);
    EXPECT_TRUE(source->isPlaying());
    // The one-shot lasts 6 frames and would have ended during the 20 if the pause did not hold it
    // too.
    EXPECT_EQ(audio->OneShotCount(source), 1);
    EXPECT_NEAR(ui->time(), 24.0f / 30, 1e-4f);
    int paused = 0;
    for (const auto& v : backend->Voices()) paused += v.paused ? 1 : 0;
    EXPECT_EQ(paused, 2);  // the clip and its one-shot; not the UI source
    AudioListener::pause = false;
    Frames(1);
    EXPECT_NEAR(source->time(), frozen + 1.0f / 30, 1e-4f);
    for (const auto& v : backend->Voices()) EXPECT_FALSE(v.paused);
}

TEST_F(AudioSourceTest, DisablingStopsAndPlayOnAwakePlays) {
    source->clip = Clip(1.0f);
    source->Play();
    source->GetEntity()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend->Voices().empty());
    source->playOnAwake = true;
    // With playOnAwake set, activation itself starts the clip again, before a frame runs.
    source->GetEntity()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(backend->Voices().size(), 1u);
}

TEST_F(AudioSourceTest, MixerLevelsReachTheVoices) {
    AudioSource* music = engine->CreateEntity("Music")->AddComponent<AudioSource>();
    music->playOnAwake = false;
    music->outputAudioMixerGroup = mixer->FindGroup("Music");
    source->outputAudioMixerGroup = mixer->FindGroup("SFX");
    music->clip = source->clip = Clip(3.0f);
    music->volume = 0.5f;
    music->Play();
    source->Play();
    // Both sources share one clip, so the clip cannot tell their voices apart. The position does:
    // music is at 0 because it plays first, source at 1. No match gives -1, which none of the
    // checks accepts.
    auto gainOf = [&](AudioSource* s) {
        for (const auto& v : backend->Voices())
            if (v.clip == s->clip && &v == &backend->Voices()[s == music ? 0 : 1]) return v.gain;
        return -1.0f;
    };
    EXPECT_NEAR(gainOf(music), 0.5f, 1e-6f);
    ASSERT_TRUE(mixer->SetFloat("MusicVolume", -6.0f));
    // A new level reaches the voices with the next frame. -6 dB is 10^(-0.3) = 0.501187, which is
    // multiplied by the source's own volume of 0.5.
    Frames(1);
    EXPECT_NEAR(gainOf(music), 0.5f * 0.501187f, 1e-5f);
    EXPECT_NEAR(gainOf(source), 1.0f, 1e-6f);
    ASSERT_TRUE(mixer->SetFloat("MasterVolume", -80.0f));  // silences both groups under it
    Frames(1);
    EXPECT_EQ(gainOf(music), 0.0f);
    EXPECT_EQ(gainOf(source), 0.0f);
    mixer->SetFloat("MasterVolume", 0.0f);
    source->mute = true;
    Frames(1);
    EXPECT_EQ(gainOf(source), 0.0f);
    EXPECT_GT(gainOf(music), 0.0f);
}

}  // namespace
}  // namespace qmx::test
