/*
 * Starts six independent timed routines, each of which waits out its own delay and then calls one
 * of the PlayClip methods. Those all end in Play, which sends the clip to the audio source found
 * in Start. The source must therefore be looked up before a routine can fire.
 */
#include "dash/SoundSequence.h"

#include "platform/core/Entity.h"
#include "platform/data/ComponentType.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(SoundSequence)

void SoundSequence::DeclareSettings(Settings<SoundSequence>& s) {
    s.Field("soundOne", &SoundSequence::soundOne)
        .Field("soundOneTimer", &SoundSequence::soundOneTimer)
        .Field("soundTwo", &SoundSequence::soundTwo)
        .Field("soundTwoTimer", &SoundSequence::soundTwoTimer)
        .Field("soundThree", &SoundSequence::soundThree)
        .Field("soundThreeTimer", &SoundSequence::soundThreeTimer)
        .Field("soundFour", &SoundSequence::soundFour)
        .Field("soundFourTimer", &SoundSequence::soundFourTimer)
        .Field("soundFive", &SoundSequence::soundFive)
        .Field("soundFiveTimer", &SoundSequence::soundFiveTimer)
        .Field("soundSix", &SoundSequence::soundSix)
        .Field("soundSixTimer", &SoundSequence::soundSixTimer);
}

void SoundSequence::Start() {
    audioSrc = GetEntity()->GetComponent<AudioSource>();
    // All six waits begin together, so delays count from Start and not from the previous clip:
    // timers of 1 and 3 play at 1 and 3 seconds, and long clips may overlap.
    StartRoutine(After(soundOneTimer, &SoundSequence::PlayClipOne));
    StartRoutine(After(soundTwoTimer, &SoundSequence::PlayClipTwo));
    StartRoutine(After(soundThreeTimer, &SoundSequence::PlayClipThree));
    StartRoutine(After(soundFourTimer, &SoundSequence::PlayClipFour));
    StartRoutine(After(soundFiveTimer, &SoundSequence::PlayClipFive));
    StartRoutine(After(soundSixTimer, &SoundSequence::PlayClipSix));
}

Routine SoundSequence::After(float seconds, void (SoundSequence::*play)()) {
    co_await WaitForSeconds(seconds);
    (this->*play)();
}

void SoundSequence::Play(const AudioClipPtr& clip) {
    // An unset clip or an entity without an audio source stays silent.
    if (clip && audioSrc) audioSrc->PlayOneShot(clip, 1.0f);
}

}  // namespace qmx::dash
