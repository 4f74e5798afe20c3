#pragma once
// Drives the runner scene: when it becomes active it loads the shared data (profile,
// catalogs), registers its states by name and enters the first; every frame it ticks the state
// on top; every change of state is an Exit of the old one followed by an Enter of the new one.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "flow/AState.h"
#include "platform/core/Ref.h"
#include "platform/data/ComponentMacro.h"

namespace qmx {

class GameManager : public Component {
    QMX_COMPONENT(GameManager)
public:
    // Every state the manager knows; the first is entered at start.
    std::vector<Ref<AState>> states;

    static void DeclareSettings(Settings<GameManager>& s);

    // The manager that became active last (none once its entity is gone).
    static GameManager* instance() { return s_Instance.Get(); }
    // The state on top, or null when the stack is empty.
    AState* topState() const;

    void PushState(const std::string& name);
    void SwitchState(const std::string& newState);
    void PopState();
    AState* FindState(const std::string& stateName) const;
    size_t StackSize() const { return m_StateStack.size(); }

    // Start seam for the power-up catalog, which its own module registers into: each load
    // runs, in registration order, after the profile and before the asset catalogs.
    using StartLoad = std::function<void(GameManager&)>;
    static void AddConsumableDatabaseLoad(StartLoad load);

protected:
    void OnEnable() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    static std::vector<StartLoad>& ConsumableDatabaseLoads();

    static Ref<GameManager> s_Instance;
    // Weak: a state destroyed with its scene reads as none instead of dangling.
    std::vector<Ref<AState>> m_StateStack;  // the last element is the top
    std::unordered_map<std::string, Ref<AState>> m_StateDict;
};

}  // namespace qmx
