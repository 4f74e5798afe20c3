#pragma once
// Plays an animator controller on its entity tree. Parameters are addressed by ids computed
// once (Animator::StringToHash); the name overloads hash on every call. The animation system
// steps every enabled animator once a frame after the Updates (scaled time), so parameters
// set in Update take effect the same frame; LateUpdate sees the animated pose.
//
// Per layer and frame: a pending Play() switches state; the state's time advances
// (speed x its speed parameter); the first transition that can fire does (its triggers are
// consumed; exit then enter behaviours run); the current clip is applied.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/data/ComponentMacro.h"

namespace qmx {

struct AnimatorStateInfo {
    int shortNameHash = 0;
    float normalizedTime = 0.0f;  // 1 per pass through the clip (keeps growing)
    float length = 0.0f;          // seconds of the state's clip (1 when it has none)
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view name) const { return AnimatorHash(name) == shortNameHash; }
};

class Animator : public Component {
    QMX_COMPONENT(Animator)
public:
    const AnimatorController* controller = nullptr;
    float speed = 1.0f;

    static void DeclareSettings(Settings<Animator>& s);

    static int StringToHash(std::string_view name) { return AnimatorHash(name); }

    void SetBool(int id, bool value);
    void SetFloat(int id, float value);
    void SetInteger(int id, int value);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    bool GetBool(int id) const;
    float GetFloat(int id) const;
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
    void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
    void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    bool HasParameter(int id) const;

    // Switches to the state at the next step (layer -1: the first layer that has it).
    void Play(int stateId, int layer = -1, float normalizedTime = 0.0f);
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f) {
        Play(StringToHash(state), layer, normalizedTime);
    }

    int layerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The clip the layer's current state plays (nullptr: none).
    const AnimationClip* CurrentClip(int layer) const;
    float CurrentClipLength(int layer) const;

    // One step of dt seconds (the animation system calls it with Time::deltaTime).
    void Step(float dt);
    // Drops the runtime state (parameters, states, bindings); the next step starts afresh.
    void Rebind();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerRuntime {
        int state = -1;
        float time = 0.0f;  // seconds into the state
        int pending = -1;
        float pendingTime = 0.0f;
    };
    struct ClipBindings {
        const AnimationClip* clip;
        std::vector<ClipBinding> bindings;
    };
    void Setup();
    void Enter(int layer, int state, float normalizedTime);
    void Exit(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    AnimatorStateInfo Info(int layer) const;
    const std::vector<ClipBinding>& BindingsFor(const AnimationClip* clip);
    StateMachineBehaviour* BehaviourAt(int layer, int state, size_t i);
    void WarnUnknown(int id) const;

    const AnimatorController* m_Setup = nullptr;
    std::vector<float> m_Values;  // by parameter index
    std::vector<LayerRuntime> m_Layers;
    std::vector<std::unique_ptr<StateMachineBehaviour>> m_Behaviours;  // flattened
    std::vector<size_t> m_BehaviourStart;                              // per (layer, state)
    std::vector<ClipBindings> m_Bindings;
    mutable std::vector<int> m_Warned;
    bool m_Started = false;
};

}  // namespace qmx
