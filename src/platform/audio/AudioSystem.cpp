/*
 * Advances the playback clocks of registered sources and one-shots, and passes changed settings to
 * the audio back end. BeginFrame moves time, starting delayed clips and ending finished ones;
 * EndFrame compares each voice's wanted gain and pause, and a source's loop flag, with the values
 * last sent and forwards the differences. This clock, not the back end, decides when a clip ends,
 * so timing does not depend on the sound device. Sources are held as raw pointers and must
 * unregister before they die.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

namespace qmx {
namespace {
AudioSystem* s_Current = nullptr;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : m_Backend(std::move(backend)) {
    if (!m_Backend) m_Backend = std::make_unique<NullAudioBackend>();
    m_Sources.reserve(128);
    m_Previous = s_Current;
    s_Current = this;
}

AudioSystem::~AudioSystem() {
    for (AudioSource* s : m_Sources) {
        s->StopVoice();
        s->m_Registered = false;
    }
    for (OneShot& o : m_OneShots)
        if (o.voice) m_Backend->Stop(o.voice);
    // Comes last because StopVoice above reaches the back end through Current(). Restoring the
    // previous system lets one live inside another's lifetime.
    if (s_Current == this) s_Current = m_Previous;
}

AudioSystem* AudioSystem::Current() {
    return s_Current;
}

void AudioSystem::Register(AudioSource* source) {
    if (source->m_Registered) return;
    source->m_Registered = true;
    m_Sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    // One-shot slots also point at the source and BeginFrame reads through them, so they are freed
    // here too.
    StopOneShots(source);
    auto it = std::find(m_Sources.begin(), m_Sources.end(), source);
    if (it != m_Sources.end()) m_Sources.erase(it);
    source->m_Registered = false;
}

bool AudioSystem::PausedByListener(const AudioSource* s) const {
    return AudioListener::pause && !s->ignoreListenerPause;
}

void AudioSystem::PlayOneShot(AudioSource* source, const AudioClipPtr& clip, float volumeScale) {
    for (OneShot& o : m_OneShots) {
        // A slot is free when its source is null.
        if (o.source) continue;
        o.source = source;
        o.clip = clip;
        o.volumeScale = std::max(0.0f, volumeScale);
        o.time = 0.0f;
        o.sentGain = source->EffectiveGain() * o.volumeScale;
        o.sentPaused = false;
        o.voice = m_Backend->Start(clip, o.sentGain, false, 0.0f);
        return;
    }
    // Every one-shot voice is busy: this one is not heard (like a voice limit).
}

void AudioSystem::StopOneShots(const AudioSource* source) {
    for (OneShot& o : m_OneShots) {
        if (o.source != source) continue;
        if (o.voice) m_Backend->Stop(o.voice);
        o = OneShot{};
    }
}

int AudioSystem::OneShotCount(const AudioSource* source) const {
    int n = 0;
    for (const OneShot& o : m_OneShots)
        if (o.source == source) ++n;
    return n;
}

void AudioSystem::Advance(AudioSource* s, float dt) {
    using State = AudioSource::State;
    // The global pause also freezes a running delay, since m_Delay is reduced below this line.
    if (PausedByListener(s) || s->m_State == State::Paused || s->m_State == State::Stopped) return;
    if (s->m_State == State::Delayed) {
        s->m_Delay -= dt;
        if (s->m_Delay > 1e-5f) return;  // float steps of 1/30 s must land on time
        s->m_Delay = std::min(s->m_Delay, 0.0f);
        // The overshoot becomes the starting offset: a 0.05 s delay with 1/30 s frames reaches
        // about -0.0167 on the second frame, so the clip starts 0.0167 s in.
        float over = -s->m_Delay;
        s->m_Delay = 0.0f;
        s->m_State = State::Playing;
        s->m_Time = over;
        s->StartVoice(over);
    } else {
        s->m_Time += dt;
    }
    float len = s->m_Playing ? s->m_Playing->length() : 0.0f;
    // The tolerance ends a clip on the intended frame when summed float steps land just short, say
    // at 0.999995 of 1 s.
    if (s->m_Time + 1e-5f < len) return;
    if (s->loop && len > 0.0f) {
        // Keeps the excess, so 1.02 s in a 1 s loop becomes 0.02. The voice is not restarted here,
        // as looping its sound is left to the back end.
        s->m_Time = std::fmod(s->m_Time, len);
        if (s->m_Time > len - 1e-6f) s->m_Time = 0.0f;
        return;
    }
    s->StopVoice();
    s->m_State = State::Stopped;
    s->m_Time = 0.0f;
}

void AudioSystem::BeginFrame() {
    float dt = Time::unscaledDeltaTime;
    for (size_t i = 0; i < m_Sources.size(); ++i) Advance(m_Sources[i], dt);
    for (OneShot& o : m_OneShots) {
        if (!o.source || PausedByListener(o.source)) continue;
        o.time += dt;
        if (o.time + 1e-5f >= o.clip->length()) {
            if (o.voice) m_Backend->Stop(o.voice);
            o = OneShot{};
        }
    }
}

void AudioSystem::Sync(AudioSource* s) {
    if (!s->m_Voice) return;
    float gain = s->EffectiveGain();
    if (gain != s->m_SentGain) {
        m_Backend->SetGain(s->m_Voice, gain);
        s->m_SentGain = gain;
    }
    if (s->loop != s->m_SentLoop) {
        m_Backend->SetLoop(s->m_Voice, s->loop);
        s->m_SentLoop = s->loop;
    }
    bool paused = PausedByListener(s) || s->m_State == AudioSource::State::Paused;
    if (paused != s->m_SentPaused) {
        m_Backend->SetPaused(s->m_Voice, paused);
        s->m_SentPaused = paused;
    }
}

void AudioSystem::EndFrame() {
    for (size_t i = 0; i < m_Sources.size(); ++i) Sync(m_Sources[i]);
    for (OneShot& o : m_OneShots) {
        if (!o.source || !o.voice) continue;
        float gain = o.source->EffectiveGain() * o.volumeScale;
        if (gain != o.sentGain) {
            m_Backend->SetGain(o.voice, gain);
            o.sentGain = gain;
        }
        bool paused = PausedByListener(o.source);
        if (paused != o.sentPaused) {
            m_Backend->SetPaused(o.voice, paused);
            o.sentPaused = paused;
        }
    }
    // Runs after the frame's changes have been sent.
    m_Backend->Update();
}

}  // namespace qmx
