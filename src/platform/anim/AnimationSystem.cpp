#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/app/App.h"
#include "platform/core/Time.h"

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
    for (size_t i = 0; i < L().animations.size(); ++i) L().animations[i]->Step(dt);
}

namespace {
struct Installed {
    Engine* engine = nullptr;
    std::unique_ptr<AnimationSystem> system;
};
Installed& State() {
    static Installed s;
    return s;
}
const App::Registrar s_Registrar([] {
    App::AddStartHook([](Engine& engine, const AppOptions&) {
        State().engine = &engine;
        State().system = std::make_unique<AnimationSystem>();
        engine.AddSystem(State().system.get());
    });
    App::AddStopHook([] {
        if (State().system && State().engine) State().engine->RemoveSystem(State().system.get());
        State().system.reset();
        State().engine = nullptr;
    });
});
}  // namespace

}  // namespace qmx
