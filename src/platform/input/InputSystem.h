#pragma once
// Latches input at the start of each frame. Back ends either push events into the queue as
// they arrive (window callbacks) or are providers polled at BeginFrame (scripts, the bot).
// One system is current at a time; Input reads the current one's state.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"

namespace qmx {

class VirtualInput;
class VirtualPad;

// Called at BeginFrame, before the queue is latched: pushes this frame's events.
class InputProvider {
public:
    virtual ~InputProvider() = default;
    virtual void Poll(InputQueue& queue) = 0;
};

class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The current system, or nullptr (Input then reads as idle).
    static InputSystem* Current();

    // Events pushed between frames are seen at the next BeginFrame.
    InputQueue& Queue() { return m_Queue; }
    void AddProvider(InputProvider* provider);  // not owned
    // A provider that lives as long as the system (the --input script).
    void AdoptProvider(std::unique_ptr<InputProvider> provider);
    void RemoveProvider(InputProvider* provider);
    // The bot's and the scripts' way in; always present.
    VirtualInput& Virtual() { return *m_Virtual; }
    // The platform's gamepad back ends, registered at static initialisation (GLFW's on the
    // desktop, the Gamepad API's in the browser); each new system polls them.
    static std::vector<GamepadSource*>& PlatformGamepads();
    // Run by every new system once it is current (the game binds its actions there).
    static std::vector<std::function<void(InputSystem&)>>& CreatedHooks();
    // Whether a touch beginning at p (screen pixels, bottom-left) lands on a UI control, as
    // the player saw the screen; set by the UI toolkit. Such a touch is marked `onUI`.
    static std::function<bool(glm::vec2)> pointerOnUI;
    // Gamepad back ends (not owned); the virtual pad is always there, after them.
    void AddGamepadSource(GamepadSource* source);
    void RemoveGamepadSource(GamepadSource* source);
    VirtualPad& VirtualGamepad() { return *m_VirtualPad; }

    void BeginFrame() override;

    // --- state read by Input
    static constexpr int k_BindingSlots = 4;
    struct ButtonBinding {
        std::string name;
        std::array<Key, k_BindingSlots> keys{};
        std::array<PadButton, k_BindingSlots> pads{};
    };
    struct AxisBinding {
        std::string name;
        std::array<Key, k_BindingSlots> positive{};
        std::array<Key, k_BindingSlots> negative{};
        std::array<PadButton, k_BindingSlots> positivePads{};
        std::array<PadButton, k_BindingSlots> negativePads{};
        float value = 0.0f;  // eased
    };
    int TouchCount() const { return m_TouchCount; }
    const Touch& TouchAt(int i) const { return m_Touches[i]; }
    bool KeyHeld(Key k) const { return m_KeyHeld[Index(k)]; }
    bool KeyDown(Key k) const { return m_KeyDown[Index(k)]; }
    bool KeyUp(Key k) const { return m_KeyUp[Index(k)]; }
    bool AnyKey() const;
    bool AnyKeyDown() const;
    const ButtonBinding* FindButton(std::string_view name) const;
    AxisBinding* FindAxis(std::string_view name);
    // Replaces a binding's keys and pad buttons (up to k_BindingSlots each; the rest dropped).
    void SetButton(std::string_view name, std::initializer_list<Key> keys,
                   std::initializer_list<PadButton> pads = {});
    void SetButton(std::string_view name, const std::vector<Key>& keys,
                   const std::vector<PadButton>& pads);
    void SetAxis(std::string_view name, std::initializer_list<Key> positive,
                 std::initializer_list<Key> negative,
                 std::initializer_list<PadButton> positivePads = {},
                 std::initializer_list<PadButton> negativePads = {});
    const std::vector<ButtonBinding>& Buttons() const { return m_Buttons; }
    // --- the gamepad (the first connected source's)
    bool PadConnected() const { return m_Pad.connected; }
    bool PadConnectedNow() const { return m_Pad.connected && !m_PadBefore.connected; }
    bool PadDisconnectedNow() const { return !m_Pad.connected && m_PadBefore.connected; }
    bool PadHeld(PadButton b) const { return m_Pad.Held(b); }
    bool PadDown(PadButton b) const { return m_Pad.Held(b) && !m_PadBefore.Held(b); }
    bool PadUp(PadButton b) const { return !m_Pad.Held(b) && m_PadBefore.Held(b); }
    float PadAxisValue(PadAxis a) const { return m_Pad.Axis(a); }
    float AxisRaw(const AxisBinding& axis) const;
    bool MouseHeld(int b) const { return b >= 0 && b < 3 && m_MouseHeld[b]; }
    bool MouseDown(int b) const { return b >= 0 && b < 3 && m_MouseDown[b]; }
    bool MouseUp(int b) const { return b >= 0 && b < 3 && m_MouseUp[b]; }
    glm::vec2 MousePosition() const { return m_MousePosition; }
    glm::vec2 Scroll() const { return m_Scroll; }
    const std::string& Text() const { return m_Text; }
    const std::vector<TypedInput>& Typed() const { return m_Typed; }

private:
    static int Index(Key k) {
        int i = static_cast<int>(k);
        return i > 0 && i < k_KeyCount ? i : 0;
    }
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const InputEvent& e);
    void PollPads();
    int FindTouch(int fingerId) const;
    void RecordTyping();

    InputQueue m_Queue;
    std::vector<InputEvent> m_Pending;  // events from an earlier frame that had to wait
    std::vector<InputEvent> m_Work;
    std::vector<InputProvider*> m_Providers;
    std::vector<std::unique_ptr<InputProvider>> m_Adopted;
    VirtualInput* m_Virtual = nullptr;  // owned (deleted in the destructor)

    std::array<Touch, Input::k_MaxTouches> m_Touches{};
    int m_TouchCount = 0;
    std::array<bool, Input::k_MaxTouches> m_TouchChanged{};  // began or ended this frame
    std::array<bool, k_KeyCount> m_KeyHeld{};
    std::array<bool, k_KeyCount> m_KeyDown{};
    std::array<bool, k_KeyCount> m_KeyUp{};
    std::array<bool, 3> m_MouseHeld{};
    std::array<bool, 3> m_MouseDown{};
    std::array<bool, 3> m_MouseUp{};
    glm::vec2 m_MousePosition{0.0f};
    glm::vec2 m_Scroll{0.0f};
    std::string m_Text;
    std::vector<TypedInput> m_Typed;
    std::string m_TypedText;  // the Replace entries' texts
    std::vector<ButtonBinding> m_Buttons;
    std::vector<AxisBinding> m_Axes;
    std::vector<GamepadSource*> m_PadSources;
    VirtualPad* m_VirtualPad = nullptr;  // owned
    GamepadState m_Pad, m_PadBefore;
    InputSystem* m_Previous = nullptr;
};

}  // namespace qmx
