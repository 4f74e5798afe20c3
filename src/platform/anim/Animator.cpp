/*
 * Turns a shared, read-only controller into per-entity playback. Setup() lazily builds the runtime
 * arrays (parameter values, layer states, behaviour copies, clip bindings) whenever the controller
 * pointer changes, and the entry points that index those arrays run it first. Setters and Play()
 * only record values or a request; Step() acts on them, moving layers between states through
 * Exit() and then Enter(), and finally applies clips. The arrays are parallel to the controller's
 * own lists, so an index found in the controller is used directly on them.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"

namespace qmx {

QMX_REGISTER_COMPONENT(Animator)

void Animator::DeclareSettings(Settings<Animator>& s) {
    s.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

// Enabling and disabling only join or leave the system's list. The runtime state is left alone, so
// a re-enabled animator carries on from the state and time it had.
void Animator::OnEnable() {
    AnimationSystem::Add(this);
}
void Animator::OnDisable() {
    AnimationSystem::Remove(this);
}

// Only marks the state as stale. The arrays are cleared and refilled by the next Setup(), which
// sees m_Setup differ from the controller, and the next Step() enters the default states again.
void Animator::Rebind() {
    m_Setup = nullptr;
    m_Started = false;
}

// Cheap when nothing changed, as it compares pointers only, so it can run at the top of each
// accessor. With a null controller the arrays end up empty and layerCount() is 0.
void Animator::Setup() {
    if (m_Setup == controller) return;
    m_Setup = controller;
    m_Started = false;
    m_Values.clear();
    m_Layers.clear();
    m_Behaviours.clear();
    m_BehaviourStart.clear();
    m_Bindings.clear();
    if (!controller) return;
    for (const AnimatorParameter& p : controller->parameters) m_Values.push_back(p.defaultValue);
    // New layers have state -1, meaning nothing entered yet; the first Step() enters the default
    // states.
    m_Layers.resize(controller->layers.size());
    for (const AnimatorLayerDef& l : controller->layers)
        for (const AnimatorStateDef& s : l.states) {
            // Records where this state's behaviours begin in the flat list. With two states
            // holding 1 and 0 behaviours, then a layer with one state holding 2, the starts are 0,
            // 1, 1. BehaviourAt() walks layers and states in this same order.
            m_BehaviourStart.push_back(m_Behaviours.size());
            for (const auto& b : s.behaviours) {
                // Each animator gets its own instance, filled from the prototype's fields, so
                // behaviours can keep per-entity data without touching the shared controller.
                std::unique_ptr<StateMachineBehaviour> copy = b.type->create();
                if (b.type->fields) b.type->fields->Copy(copy.get(), b.prototype.get(), RefRemap{});
                m_Behaviours.push_back(std::move(copy));
            }
        }
    // Every state's clip bound now, not when it first plays (a jump in the middle of a run).
    for (const AnimatorLayerDef& l : controller->layers)
        for (const AnimatorStateDef& s : l.states)
            if (s.clip) BindingsFor(s.clip.get());
}

// Reports an id once per animator, since setters may run every frame. The list survives Setup()
// and Rebind(), so a change of controller does not repeat the warning.
void Animator::WarnUnknown(int id) const {
    if (std::find(m_Warned.begin(), m_Warned.end(), id) != m_Warned.end()) return;
    m_Warned.push_back(id);
    Log::Warning("Animator on '" + GetEntity()->name + "': no parameter with id " +
                 std::to_string(id) + (controller ? " in " + controller->name : ""));
}

bool Animator::HasParameter(int id) const {
    return controller && controller->FindParameter(id) >= 0;
}

// Declares idx in the calling function, -1 when the parameter is unknown or there is no
// controller. Setup() must come first so that m_Values matches the controller's parameter list;
// the const_cast lets the const getters trigger that lazy build.
#define QMX_PARAM_INDEX(id)                                    \
    const_cast<Animator*>(this)->Setup();                      \
    int idx = controller ? controller->FindParameter(id) : -1; \
    if (idx < 0) WarnUnknown(id);

void Animator::SetBool(int id, bool v) {
    QMX_PARAM_INDEX(id)
    if (idx >= 0) m_Values[static_cast<size_t>(idx)] = v ? 1.0f : 0.0f;
}
void Animator::SetFloat(int id, float v) {
    QMX_PARAM_INDEX(id)
    if (idx >= 0) m_Values[static_cast<size_t>(idx)] = v;
}
// All parameter kinds share one float slot and the declared type is not checked. Integers are
// exact up to 16777216 in magnitude; beyond that they are rounded to a nearby float.
void Animator::SetInteger(int id, int v) {
    QMX_PARAM_INDEX(id)
    if (idx >= 0) m_Values[static_cast<size_t>(idx)] = static_cast<float>(v);
}
// The value stays 1 until a transition that tests it fires or ResetTrigger() is called, so a
// trigger set early waits for its transition.
void Animator::SetTrigger(int id) {
    QMX_PARAM_INDEX(id)
    if (idx >= 0) m_Values[static_cast<size_t>(idx)] = 1.0f;
}
void Animator::ResetTrigger(int id) {
    QMX_PARAM_INDEX(id)
    if (idx >= 0) m_Values[static_cast<size_t>(idx)] = 0.0f;
}
bool Animator::GetBool(int id) const {
    QMX_PARAM_INDEX(id)
    return idx >= 0 && m_Values[static_cast<size_t>(idx)] != 0.0f;
}
float Animator::GetFloat(int id) const {
    QMX_PARAM_INDEX(id)
    return idx >= 0 ? m_Values[static_cast<size_t>(idx)] : 0.0f;
}
// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Animator::GetInteger(int id) const {
    QMX_PARAM_INDEX(id)
    return idx >= 0 ? static_cast<int>(std::lround(m_Values[static_cast<size_t>(idx)])) : 0;
}
#undef QMX_PARAM_INDEX

void Animator::Play(int stateId, int layer, float normalizedTime) {
    Setup();
    if (!controller) return;
    for (int l = 0; l < layerCount(); ++l) {
        // A negative layer searches them all and stops at the first match; otherwise only the
        // given layer is tried, and a miss there ends in the warning below.
        if (layer >= 0 && l != layer) continue;
        int s = controller->FindState(l, stateId);
        if (s < 0) continue;
        // Only a request: a second Play() on the same layer before the next step replaces the
        // first.
        m_Layers[static_cast<size_t>(l)].pending = s;
        m_Layers[static_cast<size_t>(l)].pendingTime = normalizedTime;
        return;
    }
    Log::Warning("Animator on '" + GetEntity()->name + "': no state with id " +
                 std::to_string(stateId) + " to play");
}

// Does not call Setup(), so callers must have done so. Before the first step, or for a bad layer,
// it returns the default info.
AnimatorStateInfo Animator::Info(int layer) const {
    AnimatorStateInfo info;
    if (!controller || layer < 0 || layer >= layerCount()) return info;
    const LayerRuntime& rt = m_Layers[static_cast<size_t>(layer)];
    if (rt.state < 0) return info;
    const AnimatorStateDef& s =
        controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(rt.state)];
    info.shortNameHash = s.id;
    // The fallback of 1 second keeps the division below valid and makes normalized time equal
    // seconds for a state without a clip. With a 0.5 second clip, 1.5 seconds gives 3.0.
    info.length = s.clip && s.clip->length > 0.0f ? s.clip->length : 1.0f;
    info.normalizedTime = rt.time / info.length;
    info.speed = s.speed;
    info.loop = s.clip && s.clip->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const_cast<Animator*>(this)->Setup();
    return Info(layer);
}

const AnimationClip* Animator::CurrentClip(int layer) const {
    const_cast<Animator*>(this)->Setup();
    if (!controller || layer < 0 || layer >= layerCount()) return nullptr;
    const LayerRuntime& rt = m_Layers[static_cast<size_t>(layer)];
    if (rt.state < 0) return nullptr;
    return controller->layers[static_cast<size_t>(layer)]
        .states[static_cast<size_t>(rt.state)]
        .clip.get();
}

// Gives 0 when there is no clip, unlike the state info, which reports a length of 1.
float Animator::CurrentClipLength(int layer) const {
    const AnimationClip* c = CurrentClip(layer);
    return c ? c->length : 0.0f;
}

StateMachineBehaviour* Animator::BehaviourAt(int layer, int state, size_t i) {
    // Counts the states of the earlier layers to get the flat state number, the index into
    // m_BehaviourStart.
    size_t flat = 0;
    for (int l = 0; l < layer; ++l)
        flat += controller->layers[static_cast<size_t>(l)].states.size();
    flat += static_cast<size_t>(state);
    return m_Behaviours[m_BehaviourStart[flat] + i].get();
}

void Animator::Enter(int layer, int state, float normalizedTime) {
    LayerRuntime& rt = m_Layers[static_cast<size_t>(layer)];
    // The state is set before Info() so that the length is the new state's. Info() still sees the
    // old time, which is why normalizedTime is overwritten before the behaviours get it.
    rt.state = state;
    AnimatorStateInfo info = Info(layer);
    rt.time = normalizedTime * info.length;
    info.normalizedTime = normalizedTime;
    const AnimatorStateDef& s =
        controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    for (size_t i = 0; i < s.behaviours.size(); ++i)
        BehaviourAt(layer, state, i)->OnStateEnter(*this, info, layer);
}

// Must run before Enter(), because it reads the outgoing state and its time from the layer. It
// leaves the state in place for Enter() to replace.
void Animator::Exit(int layer) {
    LayerRuntime& rt = m_Layers[static_cast<size_t>(layer)];
    if (rt.state < 0) return;
    AnimatorStateInfo info = Info(layer);
    const AnimatorStateDef& s =
        controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(rt.state)];
    for (size_t i = 0; i < s.behaviours.size(); ++i)
        BehaviourAt(layer, rt.state, i)->OnStateExit(*this, info, layer);
}

// All conditions must hold; an empty list holds, which lets a transition depend on exit time
// alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        float v = m_Values[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v != 0.0f;
                break;
            case ConditionMode::IfNot:
                ok = v == 0.0f;
                break;
            case ConditionMode::Greater:
                ok = v > c.value;
                break;
            case ConditionMode::Less:
                ok = v < c.value;
                break;
            case ConditionMode::Equals:
                // Both sides are rounded, so 2.6 equals 3 here; the comparison suits integer
                // parameters.
                ok = std::lround(v) == std::lround(c.value);
                break;
            case ConditionMode::NotEquals:
                ok = std::lround(v) != std::lround(c.value);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Binds a clip once per animator, so states sharing a clip share its bindings. The returned
// reference is good only until another clip is added, as the vector may then move its elements.
const std::vector<ClipBinding>& Animator::BindingsFor(const AnimationClip* clip) {
    for (const ClipBindings& b : m_Bindings)
        if (b.clip == clip) return b.bindings;
    m_Bindings.push_back({clip, {}});
    clip->Bind(*GetEntity(), m_Bindings.back().bindings);
    return m_Bindings.back().bindings;
}

void Animator::Step(float dt) {
    Setup();
    if (!controller) return;
    if (!m_Started) {
        m_Started = true;
        for (int l = 0; l < layerCount(); ++l)
            Enter(l, controller->layers[static_cast<size_t>(l)].defaultState, 0.0f);
    }
    for (int l = 0; l < layerCount(); ++l) {
        const AnimatorLayerDef& def = controller->layers[static_cast<size_t>(l)];
        LayerRuntime& rt = m_Layers[static_cast<size_t>(l)];
        if (rt.pending >= 0) {
            int to = rt.pending;
            // Cleared before the behaviours run, so a Play() made from an enter behaviour stays
            // queued for the next step. A layer that switches this way neither advances time nor
            // tests transitions in this step.
            rt.pending = -1;
            Exit(l);
            Enter(l, to, rt.pendingTime);
        } else {
            const AnimatorStateDef& s = def.states[static_cast<size_t>(rt.state)];
            float mult =
                s.speedParameter >= 0 ? m_Values[static_cast<size_t>(s.speedParameter)] : 1.0f;
            // Kept from before the advance so that the exit time test can tell when a loop has
            // wrapped.
            AnimatorStateInfo before = Info(l);
            // A speed parameter of NaN or infinity (0 / 0 in a caller) holds the state still
            // rather than poisoning its time for good.
            float advance = dt * speed * s.speed * mult;
            if (std::isfinite(advance)) rt.time += advance;
            AnimatorStateInfo now = Info(l);
            // "Any" transitions first, then the current state's, in file order.
            for (int pass = 0; pass < 2; ++pass) {
                bool fired = false;
                for (const AnimatorTransition& t : def.transitions) {
                    // Pass 0 takes only transitions from any state, pass 1 only those with a
                    // source state.
                    if ((pass == 0) != (t.from < 0)) continue;
                    if (pass == 1 && t.from != rt.state) continue;
                    // Without this, a condition that stays true would restart the target state on
                    // every step.
                    if (pass == 0 && t.to == rt.state && !t.canTransitionToSelf) continue;
                    if (t.hasExitTime) {
                        bool reached;
                        if (now.loop && t.exitTime < 1.0f) {
                            // Looping states compare the position within the current pass. With
                            // exit time 0.9 and a step from 0.85 to 1.05, f is 0.05, but the whole
                            // part went from 0 to 1, so the exit time was crossed.
                            float f = now.normalizedTime - std::floor(now.normalizedTime);
                            reached = f >= t.exitTime || std::floor(now.normalizedTime) >
                                                             std::floor(before.normalizedTime);
                        } else {
                            // Here total normalized time counts, so an exit time of 2 on a loop
                            // means two passes. The small tolerance absorbs rounding just short of
                            // the mark.
                            reached = now.normalizedTime >= t.exitTime - 1e-5f;
                        }
                        if (!reached) continue;
                    }
                    if (!ConditionsHold(t)) continue;
                    // Triggers are consumed only by a transition that fires. Values are shared by
                    // the layers, so a lower layer can use one up before a higher layer tests it.
                    for (const AnimatorCondition& c : t.conditions)
                        if (controller->parameters[static_cast<size_t>(c.parameter)].type ==
                            AnimatorParameterType::Trigger)
                            m_Values[static_cast<size_t>(c.parameter)] = 0.0f;
                    Exit(l);
                    Enter(l, t.to, t.offset);
                    fired = true;
                    // The state has changed, so the rest of the list must not be tested against
                    // it; a layer takes at most one transition per step.
                    break;
                }
                if (fired) break;
            }
        }
        // Looked up again because the state may have changed above; a state entered in this step
        // also gets its update and its pose now.
        const AnimatorStateDef& cur = def.states[static_cast<size_t>(rt.state)];
        AnimatorStateInfo info = Info(l);
        for (size_t i = 0; i < cur.behaviours.size(); ++i)
            BehaviourAt(l, rt.state, i)->OnStateUpdate(*this, info, l);
        if (cur.clip) cur.clip->Apply(BindingsFor(cur.clip.get()), rt.time);
    }
}

}  // namespace qmx
