/*
 * Keeps a list of brains sorted by priority and, when autoplay is on, supplies an engine system
 * that lets one of them act after an update. Register fills the list, Choose takes the first brain
 * that wants to play, and AutoPlayer hands that brain the current input system's virtual input. No
 * brain is asked while an earlier gesture is still in flight.
 */
#include "platform/input/AutoPlay.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/AppHooks.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"

namespace qmx {
namespace {

std::vector<std::unique_ptr<AutoPlayBrain>>& List() {
    static std::vector<std::unique_ptr<AutoPlayBrain>> brains;
    return brains;
}

// Plays after Update, so a brain sees the world as this frame left it; its gestures reach the
// game at the next frame's input.
class AutoPlayer final : public EngineSystem {
public:
    void AfterUpdate() override {
        InputSystem* input = InputSystem::Current();
        if (!input || input->Virtual().Busy()) return;
        AutoPlayBrain* brain = AutoPlay::Choose();
        // Logs changes only. With no brain willing m_Last becomes null, so the same brain is
        // announced again when it returns.
        if (brain != m_Last) {
            if (brain) Log::Info(std::string("Autoplay: ") + brain->Name());
            m_Last = brain;
        }
        if (brain) brain->Think(input->Virtual());
    }

private:
    AutoPlayBrain* m_Last = nullptr;
};

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddSystem([](Engine&, const AppOptions& options) -> std::unique_ptr<EngineSystem> {
        if (!options.autoplay) return nullptr;
        return std::make_unique<AutoPlayer>();
    });
});

}  // namespace

void AutoPlay::Register(std::unique_ptr<AutoPlayBrain> brain) {
    auto& list = List();
    list.push_back(std::move(brain));
    // Stable, so brains of equal priority keep the order they were registered in.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->Priority() < b->Priority(); });
}

const std::vector<std::unique_ptr<AutoPlayBrain>>& AutoPlay::Brains() {
    return List();
}

AutoPlayBrain* AutoPlay::Choose() {
    for (auto& b : List())
        if (b->Wants()) return b.get();
    return nullptr;
}

}  // namespace qmx
