#pragma once
// The score display: this run's distance, the best distance since the application started, and
// a flashing count of whole hundreds (with a sound) each time another 100 is passed.
#include <glm/glm.hpp>

#include "dash/Level.h"
#include "dash/Number.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

class Scores : public Component {
    QMX_COMPONENT(Scores)
    Ref<Level> level;
    Ref<AudioSource> audioSource;  // with the clip: the sound of each new hundred
    AudioClipPtr audioClip;
    Ref<Number> score;
    Ref<Number> highScore;
    Ref<Number> flashScore;
    int flashIterations = 10;
    float flashDuration = 1.0f;
    int lastHundred = 0;
    glm::vec3 scoreStartPosition{0.0f};
    int iterated = 0;
    // Best distance since the application started; in memory only.
    static float highestScore;

    static constexpr float k_OutOfView = 50.0f;

    void FlashScore();
    bool FlashSoundSet() const;

    static void DeclareSettings(Settings<Scores>& s);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Routine Flash();
    float CurrentDistance() const;
    bool m_Stopped = false;
    float m_FinalDistance = 0.0f;
};

}  // namespace qmx::dash
