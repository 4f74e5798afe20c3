#pragma once
// Layered music. Stems (synchronised loops, each on its own audio source) play together;
// stem 0 is the current screen's theme, swapped by the game states, and the others fade in
// as the run's speed ratio passes their thresholds, so the music thickens as the hero speeds
// up. The first music player lives for the whole application (later ones remove themselves);
// at start it applies the profile's three volume levels to the mixer.
// `CountdownSound` plays its clip once, half a second after it is switched on, then turns
// its own entity off.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentType.h"

namespace qmx {

struct Stem {
    Ref<AudioSource> source;
    AudioClipPtr clip;
    float startingSpeedRatio = 0.0f;  // audible from this speed ratio on (0 or less: always)

    static void DeclareSettings(Settings<Stem>& s) {
        s.Field("source", &Stem::source)
            .Field("clip", &Stem::clip)
            .Field("startingSpeedRatio", &Stem::startingSpeedRatio);
    }
};

class MusicPlayer : public Component {
    QMX_COMPONENT(MusicPlayer)
    static constexpr float k_FadePerSecond = 0.5f;

    AudioMixer* mixer = nullptr;
    std::vector<Stem> stems;
    float maxVolume = 0.1f;

    static MusicPlayer* instance() { return s_Instance.Get(); }

    AudioClipPtr GetStem(int index) const;
    void SetStem(int index, AudioClipPtr clip);
    // Starts every stem again from its beginning; run it on a component of the caller's.
    Routine RestartAllStems();
    void UpdateVolumes(float currentSpeedRatio);
    // What a game state does on Enter: switch stem 0 to its theme, restarting the stems on
    // `host`, or leave the music alone when the theme already plays.
    static void PlayTheme(const AudioClipPtr& theme, Component& host);

    static void DeclareSettings(Settings<MusicPlayer>& s) {
        s.Field("mixer", &MusicPlayer::mixer)
            .Field("stems", &MusicPlayer::stems)
            .Field("maxVolume", &MusicPlayer::maxVolume);
    }

protected:
    void Awake() override;
    void Start() override;

private:
    static Ref<MusicPlayer> s_Instance;
};

class CountdownSound : public Component {
    QMX_COMPONENT(CountdownSound)
    static constexpr float k_StartDelay = 0.5f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    Ref<AudioSource> m_Source;
    float m_TimeToDisable = 0.0f;
};

}  // namespace qmx
