/*
 * Turns play, pause, seek and stop requests into a small state machine with at most one back-end
 * voice for the main clip. BeginPlay resets the source and registers it with the current
 * AudioSystem, which then advances its time and, at frame end, sends changes of gain, loop and
 * pause. One-shots live in that system, not here. Without a current system the state still changes
 * but no voice starts.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"

namespace qmx {

QMX_REGISTER_COMPONENT(AudioSource)

void AudioSource::DeclareSettings(Settings<AudioSource>& s) {
    s.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("output", &AudioSource::outputAudioMixerGroup);
}

QMX_REGISTER_COMPONENT(AudioListener)

bool AudioListener::pause = false;
float AudioListener::volume = 1.0f;

float AudioSource::EffectiveGain() const {
    if (mute) return 0.0f;
    // Both volumes are held to 0..1, but a group can amplify: volume 0.8, listener 0.5 and a 20 dB
    // group give 4.
    float g = std::clamp(volume, 0.0f, 1.0f) * std::clamp(AudioListener::volume, 0.0f, 1.0f);
    if (outputAudioMixerGroup) g *= outputAudioMixerGroup->Gain();
    return g;
}

void AudioSource::StartVoice(float offset) {
    StopVoice();
    AudioSystem* sys = AudioSystem::Current();
    if (!sys || !m_Playing) return;
    // Remembers what the new voice starts with, so AudioSystem::Sync sends only later differences.
    // It starts unpaused; a global pause reaches it in Sync.
    m_SentGain = EffectiveGain();
    m_SentLoop = loop;
    m_SentPaused = false;
    m_Voice = sys->Backend().Start(m_Playing, m_SentGain, loop, offset);
}

void AudioSource::StopVoice() {
    if (m_Voice)
        if (AudioSystem* sys = AudioSystem::Current()) sys->Backend().Stop(m_Voice);
    m_Voice = 0;
}

// Shared start of Play and PlayDelayed: false when there is nothing to play.
bool AudioSource::BeginPlay() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Cannot play a disabled audio source on '" + GetEntity()->name + "'");
        return false;
    }
    StopVoice();
    m_Time = 0.0f;
    // Holds the clip for this playback, so assigning `clip` during a delay or while playing has no
    // effect until the next play.
    m_Playing = clip;
    if (!clip || clip->SampleFrames() == 0) {
        m_State = State::Stopped;
        return false;
    }
    if (AudioSystem* sys = AudioSystem::Current(); sys && !m_Registered) sys->Register(this);
    return true;
}

void AudioSource::Play() {
    if (!BeginPlay()) return;
    m_State = State::Playing;
    StartVoice(0.0f);
}

void AudioSource::PlayDelayed(float seconds) {
    if (seconds <= 0.0f) {
        Play();
        return;
    }
    if (!BeginPlay()) return;
    m_State = State::Delayed;
    m_Delay = seconds;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot || oneShot->SampleFrames() == 0) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("Cannot play a disabled audio source on '" + GetEntity()->name + "'");
        return;
    }
    AudioSystem* sys = AudioSystem::Current();
    if (!sys) return;
    // Registration is what makes disabling or destroying the source free its one-shot slots, which
    // hold a raw pointer to it.
    if (!m_Registered) sys->Register(this);
    sys->PlayOneShot(this, oneShot, volumeScale);
}

void AudioSource::Stop() {
    StopVoice();
    m_State = State::Stopped;
    m_Time = 0.0f;
    m_Delay = 0.0f;
    if (AudioSystem* sys = AudioSystem::Current()) sys->StopOneShots(this);
}

void AudioSource::Pause() {
    // Changes only the state; Sync tells the voice at frame end. A delayed start is not affected.
    if (m_State == State::Playing) m_State = State::Paused;
}

void AudioSource::UnPause() {
    if (m_State == State::Paused) m_State = State::Playing;
}

bool AudioSource::isPlaying() const {
    if (m_State == State::Playing || m_State == State::Delayed) return true;
    AudioSystem* sys = AudioSystem::Current();
    return sys && sys->OneShotCount(this) > 0;
}

void AudioSource::SetTime(float seconds) {
    if (!m_Playing) return;
    float len = m_Playing->length();
    // Stays 0.0001 s short of the end: seeking to 5 in a 2 s clip gives 1.9999.
    m_Time = std::clamp(seconds, 0.0f, std::max(0.0f, len - 1e-4f));
    if (m_State == State::Playing || m_State == State::Paused) {
        StartVoice(m_Time);
        // StartVoice left the new voice running, so a paused source must pause it again at once,
        // not at frame end.
        if (m_State == State::Paused && m_Voice) {
            AudioSystem::Current()->Backend().SetPaused(m_Voice, true);
            m_SentPaused = true;
        }
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* sys = AudioSystem::Current(); sys && m_Registered) sys->Unregister(this);
}

AudioSource::~AudioSource() {
    // The system keeps a raw pointer to this source. The flag skips the call when OnDisable or
    // OnDestroy has already unregistered it.
    if (AudioSystem* sys = AudioSystem::Current(); sys && m_Registered) sys->Unregister(this);
}

void AudioSource::OnDestroy() {
    Stop();
    if (AudioSystem* sys = AudioSystem::Current(); sys && m_Registered) sys->Unregister(this);
}

}  // namespace qmx
