/*
 * Keeps process-wide lists of Animator and Animation components and steps them with the frame's
 * delta time, animators before animations. Add and Remove are static, so every AnimationSystem
 * instance works on the same lists.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/host/AppHooks.h"

namespace qmx {
namespace {

struct Lists {
    std::vector<Animator*> animators;
    std::vector<Animation*> animations;
};
Lists& L() {
    static Lists l;
    return l;
}

// Removes the first match and keeps the order of the rest; a pointer that is not in the list
// changes nothing.
template <class T>
void Erase(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

}  // namespace

void AnimationSystem::Add(Animator* a) {
    L().animators.push_back(a);
}
void AnimationSystem::Remove(Animator* a) {
    Erase(L().animators, a);
}
void AnimationSystem::Add(Animation* a) {
    L().animations.push_back(a);
}
void AnimationSystem::Remove(Animation* a) {
    Erase(L().animations, a);
}

void AnimationSystem::AfterUpdate() {
    float dt = Time::deltaTime;
    // Indexed: a behaviour may enable or disable animators while we step.
    for (size_t i = 0; i < L().animators.size(); ++i) L().animators[i]->Step(dt);
    // The size is read again on each pass, so an animation added during a Step is still stepped
    // this frame.
    for (size_t i = 0; i < L().animations.size(); ++i) L().animations[i]->Step(dt);
}

namespace {
const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddSystem(
        [](Engine&, const AppOptions&) { return std::make_unique<AnimationSystem>(); });
});
}  // namespace

}  // namespace qmx
