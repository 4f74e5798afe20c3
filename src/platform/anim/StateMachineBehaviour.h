#pragma once
// Code attached to animator states, told when its state is entered and left (and every frame
// it stays). Game code registers behaviour types by name so controllers in content can
// attach them:
//   class RestartRunning : public StateMachineBehaviour { ... };   // in a .cpp:
//   QMX_REGISTER_STATE_BEHAVIOUR(RestartRunning)
// Settings (a static DeclareSettings, as for components) are read from the state's entry in
// the controller file: { "type": "RandomAnimation", "parameter": "RandomIdle", "count": 3 }.
// Every animator gets its own copy of each behaviour.
#include <functional>
#include <memory>
#include <string>

#include "platform/data/FieldTable.h"

namespace qmx {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) {}
};

struct StateBehaviourType {
    std::string name;
    std::function<std::unique_ptr<StateMachineBehaviour>()> create;
    const FieldTable* fields = nullptr;  // null: no settings
};

class StateBehaviours {
public:
    static void Register(StateBehaviourType type);
    static const StateBehaviourType* Find(const std::string& name);
};

template <class T>
StateBehaviourType MakeStateBehaviourType(const char* name) {
    StateBehaviourType t;
    t.name = name;
    t.create = [] { return std::unique_ptr<StateMachineBehaviour>(std::make_unique<T>()); };
    if constexpr (SettingsRecord<T>) t.fields = &RecordFields<T>();
    return t;
}

struct StateBehaviourRegistrar {
    explicit StateBehaviourRegistrar(StateBehaviourType t) {
        StateBehaviours::Register(std::move(t));
    }
};

}  // namespace qmx

#define QMX_REGISTER_STATE_BEHAVIOUR(T)                               \
    static const ::qmx::StateBehaviourRegistrar s_StateBehaviour_##T( \
        ::qmx::MakeStateBehaviourType<T>(#T));
