#pragma once
// Steps every enabled Animator and Animation once a frame, after the Updates (scaled time).
// The app installs one; tests add one to their engine.
#include <vector>

#include "platform/core/Engine.h"

namespace qmx {

class Animator;
class Animation;

class AnimationSystem : public EngineSystem {
public:
    void AfterUpdate() override;

    // --- used by the components
    static void Add(Animator* a);
    static void Remove(Animator* a);
    static void Add(Animation* a);
    static void Remove(Animation* a);
};

}  // namespace qmx
