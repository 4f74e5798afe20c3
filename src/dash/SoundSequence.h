#pragma once
// Plays up to six clips once each, at set delays after the scene starts, on its entity's
// audio source.
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

class SoundSequence : public Component {
    QMX_COMPONENT(SoundSequence)
    AudioClipPtr soundOne, soundTwo, soundThree, soundFour, soundFive, soundSix;
    float soundOneTimer = 0.0f, soundTwoTimer = 0.0f, soundThreeTimer = 0.0f;
    float soundFourTimer = 0.0f, soundFiveTimer = 0.0f, soundSixTimer = 0.0f;
    Ref<AudioSource> audioSrc;

    void PlayClipOne() { Play(soundOne); }
    void PlayClipTwo() { Play(soundTwo); }
    void PlayClipThree() { Play(soundThree); }
    void PlayClipFour() { Play(soundFour); }
    void PlayClipFive() { Play(soundFive); }
    void PlayClipSix() { Play(soundSix); }

    static void DeclareSettings(Settings<SoundSequence>& s);

protected:
    void Start() override;

private:
    void Play(const AudioClipPtr& clip);
    Routine After(float seconds, void (SoundSequence::*play)());
};

}  // namespace qmx::dash
