#include "dash/SoundSequence.h"

#include "platform/core/Entity.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(SoundSequence)

void SoundSequence::Start() {
    audioSrc = GetEntity()->GetComponent<AudioSource>();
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
    if (clip && audioSrc) audioSrc->PlayOneShot(clip, 1.0f);
}

}  // namespace qmx::dash
