#pragma once
// Plays clips. Time runs on unscaled frame time (sound does not slow down with the game's
// time scale) and stands still under the global pause (AudioListener::pause) unless
// ignoreListenerPause is set. A source that is disabled or deactivated stops.
//
// Timing (deterministic, headless frames): a clip started during frame F is at time 0 at
// the end of F and advances by each later frame's unscaled time; a clip that is not looping
// stops on the frame its time reaches its length. PlayDelayed counts its delay the same way.
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/data/ComponentMacro.h"

namespace qmx {

class AudioSource : public Component {
    QMX_COMPONENT(AudioSource)
public:
    ~AudioSource() override;
    AudioClipPtr clip;
    float volume = 1.0f;  // 0..1
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled
    bool ignoreListenerPause = false;
    AudioMixerGroup* outputAudioMixerGroup = nullptr;  // none: straight to the listener

    static void DeclareSettings(Settings<AudioSource>& s);

    // Plays `clip` from the start (restarting it if it plays).
    void Play();
    void PlayDelayed(float seconds);
    // Plays a clip once over whatever plays, without touching `clip`, time or loop.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Stops the clip and the one-shots.
    void Stop();
    void Pause();
    void UnPause();

    // True while the clip plays, waits for its delay, is paused by the global pause, or a
    // one-shot still sounds.
    bool isPlaying() const;
    // Seconds into the clip (0 when stopped).
    float time() const { return m_Time; }
    void SetTime(float seconds);

    // The gain the listener hears: volume x group gains x listener volume (0 when muted).
    float EffectiveGain() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Delayed, Playing, Paused };
    void StartVoice(float offset);
    void StopVoice();
    bool BeginPlay();

    State m_State = State::Stopped;
    float m_Delay = 0.0f;
    float m_Time = 0.0f;
    AudioClipPtr m_Playing;  // the clip the voice plays
    VoiceId m_Voice = 0;
    float m_SentGain = -1.0f;
    bool m_SentLoop = false;
    bool m_SentPaused = false;
    bool m_Registered = false;
};

}  // namespace qmx
