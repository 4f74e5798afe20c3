#include "flow/GameManager.h"

#include "flow/GameState.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "services/GameAnalytics.h"
#include "track/AssetPackDatabaseHandler.h"
#include "track/ConsumableDatabase.h"

#include "platform/data/ComponentType.h"
namespace qmx {

QMX_REGISTER_COMPONENT(GameManager)

void GameManager::DeclareSettings(Settings<GameManager>& s) {
    s.Field("states", &GameManager::states);
}

Ref<GameManager> GameManager::s_Instance;

std::vector<GameManager::StartLoad>& GameManager::ConsumableDatabaseLoads() {
    static std::vector<StartLoad> loads;
    return loads;
}
void GameManager::AddConsumableDatabaseLoad(StartLoad load) {
    ConsumableDatabaseLoads().push_back(std::move(load));
}

namespace {
// The runner scene's game manager loads the power-up catalog that sits beside it.
const bool s_CatalogLoad =
    (GameManager::AddConsumableDatabaseLoad([](GameManager& manager) {
         if (auto* db = manager.GetEntity()->GetComponent<ConsumableDatabase>()) db->Load();
     }),
     true);
}  // namespace

AState* GameManager::topState() const {
    return m_StateStack.empty() ? nullptr : m_StateStack.back().Get();
}

// Runs every time the component becomes active: a reactivated manager starts over.
// The profile was loaded when the game started (PlayerData::Create); nothing reloads it here.
void GameManager::OnEnable() {
    s_Instance = this;
    for (auto& load : ConsumableDatabaseLoads()) load(*this);
    // Only starts the loading; the loadout enables its run button once both catalogs are in.
    AssetPackDatabaseHandler::Load();

    m_StateDict.clear();
    if (states.empty()) return;
    for (size_t i = 0; i < states.size(); ++i) {
        AState* state = states[i].Get();
        if (!state) {
            Log::Error("GameManager: states entry " + std::to_string(i) +
                       " is empty; no state is entered");
            return;
        }
        std::string name = state->GetName();
        if (m_StateDict.count(name)) {
            Log::Error("GameManager: two states are named " + name + "; no state is entered");
            return;
        }
        state->manager = this;
        m_StateDict[name] = state;
    }
    // Whatever was on the stack is dropped without Exit: this is a fresh start.
    m_StateStack.clear();
    PushState(states[0]->GetName());
}

void GameManager::Update() {
    if (AState* top = topState()) top->Tick();
}

void GameManager::OnApplicationQuit() {
    AState* top = topState();
    if (!top) return;
    // A quit in the middle of a run is a forced exit.
    bool forceExit = dynamic_cast<GameState*>(top) != nullptr;
    GameAnalytics::UserEndSession(forceExit, static_cast<float>(Time::RealtimeSinceStartup()));
}

AState* GameManager::FindState(const std::string& stateName) const {
    auto it = m_StateDict.find(stateName);
    return it == m_StateDict.end() ? nullptr : it->second.Get();
}

void GameManager::PushState(const std::string& name) {
    AState* state = FindState(name);
    if (!state) {
        Log::Error("Can't find the state named " + name);
        return;
    }
    if (AState* top = topState()) {
        top->Exit(state);
        state->Enter(top);
    } else {
        state->Enter(nullptr);
    }
    m_StateStack.push_back(state);
}

void GameManager::SwitchState(const std::string& newState) {
    AState* state = FindState(newState);
    if (!state) {
        Log::Error("Can't find the state named " + newState);
        return;
    }
    AState* top = topState();
    if (!top) {
        // Only a state on top switches; with nothing on top this is a plain push.
        PushState(newState);
        return;
    }
    top->Exit(state);
    // The old state is still the last element while the new one enters.
    state->Enter(top);
    m_StateStack.pop_back();
    m_StateStack.push_back(state);
}

void GameManager::PopState() {
    if (m_StateStack.size() < 2) {
        Log::Error("Can't pop states, only one in stack.");
        return;
    }
    AState* top = topState();
    AState* below = m_StateStack[m_StateStack.size() - 2].Get();
    if (top) top->Exit(below);
    if (below) below->Enter(top);
    m_StateStack.pop_back();
}

}  // namespace qmx
