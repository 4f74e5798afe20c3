#pragma once
// Runs the sound of the world: advances the playing sources (BeginFrame), hands gains,
// loops and the global pause to the back end (EndFrame), and owns the one-shot voices.
// One system is current at a time; sources find it through Current().
#include <array>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace qmx {

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    static constexpr int k_MaxOneShots = 32;

    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Current();
    AudioBackend& Backend() { return *m_Backend; }

    void BeginFrame() override;
    void EndFrame() override;

    // --- used by AudioSource
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void PlayOneShot(AudioSource* source, const AudioClipPtr& clip, float volumeScale);
    void StopOneShots(const AudioSource* source);
    int OneShotCount(const AudioSource* source) const;
    bool PausedByListener(const AudioSource* source) const;

private:
    void Advance(AudioSource* s, float dt);
    void Sync(AudioSource* s);
    struct OneShot {
        AudioSource* source = nullptr;
        AudioClipPtr clip;
        float volumeScale = 1.0f;
        float time = 0.0f;
        VoiceId voice = 0;
        float sentGain = -1.0f;
        bool sentPaused = false;
    };
    std::unique_ptr<AudioBackend> m_Backend;
    std::vector<AudioSource*> m_Sources;
    std::array<OneShot, k_MaxOneShots> m_OneShots{};
    AudioSystem* m_Previous = nullptr;
};

}  // namespace qmx
