// The bot's way through menus: press the control that moves the game on towards play, one
// press a second so that screens have time to open. Game modes' own brains come first.
#include <array>

#include "platform/core/Time.h"
#include "platform/input/AutoPlay.h"
#include "platform/input/ScriptTargets.h"
#include "platform/input/VirtualInput.h"

namespace qmx {
namespace {

class MenuBrain final : public AutoPlayBrain {
public:
    // In order of preference: back into play first, then onwards from each screen.
    static constexpr std::array<const char*, 8> k_Labels = {
        "Resume", "Run again", "Restart", "Run!", "Start", "Accept", "Close", "Claim"};
    static constexpr float k_PressInterval = 1.0f;

    const char* Name() const override { return "menus"; }
    int Priority() const override { return 1000; }

    bool Wants() override {
        if (!ScriptTargets::findControl) return false;
        for (const char* label : k_Labels)
            if (auto p = ScriptTargets::findControl(label, {})) {
                m_Target = *p;
                return true;
            }
        return false;
    }

    void Think(VirtualInput& input) override {
        if (Time::unscaledTime - m_LastPress < k_PressInterval) return;
        m_LastPress = Time::unscaledTime;
        input.Tap(m_Target);
    }

private:
    glm::vec2 m_Target{0.0f};
    float m_LastPress = -1000.0f;
};

const AutoPlay::Registrar s_Menus(std::make_unique<MenuBrain>());

}  // namespace
}  // namespace qmx
