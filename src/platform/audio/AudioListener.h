#pragma once
// The listener: the global audio pause and overall volume. A scene may carry an
// AudioListener component (on its camera) for content written that way; the statics apply
// whether or not one exists.
#include "platform/data/ComponentMacro.h"

namespace qmx {

class AudioListener : public Component {
    QMX_COMPONENT(AudioListener)
    // Pauses every source that does not ignore the listener pause (their time stands still;
    // isPlaying stays true). Clearing it resumes them where they were.
    static bool pause;
    // 0..1, applied on top of the mixer.
    static float volume;
};

}  // namespace qmx
