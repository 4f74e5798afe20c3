#pragma once
// What actually makes sound. The audio system keeps the truth of what plays (times, loops,
// delays); a back end mirrors it as voices. The null back end makes no sound but keeps its
// voices, so tests can see what would be heard and at which gain.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace qmx {

using VoiceId = uint32_t;  // 0: none

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Starts a clip `offset` seconds in; 0 when it cannot (no free voice).
    virtual VoiceId Start(const AudioClipPtr& clip, float gain, bool loop, float offset) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Once a frame.
    virtual void Update() {}
};

class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        float gain = 0.0f;
        bool loop = false;
        bool paused = false;
    };
    NullAudioBackend() { m_Voices.reserve(64); }
    const char* Name() const override { return "null"; }
    VoiceId Start(const AudioClipPtr& clip, float gain, bool loop, float offset) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;

    // Voices started and not stopped (a finished one-shot is stopped by the system).
    const std::vector<Voice>& Voices() const { return m_Voices; }
    const Voice* Find(VoiceId voice) const;
    int StartedCount() const { return m_Started; }

private:
    Voice* Get(VoiceId voice);
    std::vector<Voice> m_Voices;
    VoiceId m_Next = 1;
    int m_Started = 0;
};

}  // namespace qmx
