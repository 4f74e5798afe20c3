// Gamepads behind the input interface: named actions bind pad buttons beside keys, the stick
// reads as buttons and axes, unplugging is seen, and GLFW's mapped state is read in our layout.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/input/GlfwGamepad.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualPad.h"

namespace qmx::test {
namespace {

class GamepadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->AddSystem(&input);
    }
    void TearDown() override {
        engine->RemoveSystem(&input);
        EngineTest::TearDown();
    }
    VirtualPad& Pad() { return input.VirtualGamepad(); }
    InputSystem input;
};

TEST_F(GamepadTest, ActionsTakePadButtonsBesideKeys) {
    Frames(1);
    EXPECT_FALSE(Input::gamepadConnected());
    Pad().Press(PadButton::A);
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown("Jump")) << "an unplugged pad presses nothing";
    Pad().Connect(true);
    Pad().Press(PadButton::A, 2);
    Frames(1);
    EXPECT_TRUE(Input::gamepadConnected());
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("UISubmit"));
    EXPECT_TRUE(Input::anyKeyDown());
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    // A key joining the held pad button is not a second press; letting both go is one release.
    input.Queue().KeyDown(Key::Space);
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
    input.Queue().KeyUp(Key::Space);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));

    // The stick past half-way is a d-pad press for the menus and an axis for the game.
    Pad().SetAxis(PadAxis::LeftX, -0.8f);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("UILeft"));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown("UILeft")) << "held, not pressed again";
    Pad().SetAxis(PadAxis::LeftX, -0.3f);
    Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f) << "a light push is no press";

    // Rebinding an action replaces its keys and pad buttons.
    Input::SetButton("Jump", std::vector<Key>{Key::W}, std::vector<PadButton>{PadButton::Y});
    EXPECT_EQ(Input::ButtonKeys("Jump"), std::vector<Key>{Key::W});
    EXPECT_EQ(Input::ButtonPads("Jump"), std::vector<PadButton>{PadButton::Y});
    Pad().Press(PadButton::A);
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    Pad().Press(PadButton::Y);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));

    // Pulled out: seen for one frame, and nothing it held stays held.
    Pad().Hold(PadButton::B, true);
    Frames(1);
    EXPECT_TRUE(Input::GetButton("Cancel"));
    Pad().Connect(false);
    Frames(1);
    EXPECT_TRUE(Input::GamepadDisconnected());
    EXPECT_FALSE(Input::GetButton("Cancel"));
    EXPECT_TRUE(Input::GetButtonUp("Cancel"));
    Frames(1);
    EXPECT_FALSE(Input::GamepadDisconnected());
}

// The stick reads as one of four buttons at a time: the way it is pushed furthest, once past
// half-way.
TEST(GamepadState, TheStickPressesTheOneWayItIsPushedFurthest) {
    struct Case {
        float x, y;
        PadButton pressed;  // None: no stick button
    } cases[] = {
        {0.0f, 0.9f, PadButton::StickUp},    {0.0f, -0.9f, PadButton::StickDown},
        {0.9f, 0.0f, PadButton::StickRight}, {-0.9f, 0.0f, PadButton::StickLeft},
        {-0.9f, 0.6f, PadButton::StickLeft}, {0.55f, -0.8f, PadButton::StickDown},
        {0.4f, 0.45f, PadButton::None},      {0.0f, 0.0f, PadButton::None},
    };
    const PadButton stick[] = {PadButton::StickUp, PadButton::StickRight, PadButton::StickDown,
                               PadButton::StickLeft};
    for (const Case& c : cases) {
        GamepadState s;
        s.SetAxis(PadAxis::LeftX, c.x);
        s.SetAxis(PadAxis::LeftY, c.y);
        s.DeriveStickButtons();
        for (PadButton b : stick)
            EXPECT_EQ(s.Held(b), b == c.pressed) << c.x << ", " << c.y << ": " << PadButtonName(b);
    }
}

TEST_F(GamepadTest, GlfwMappedStateReachesTheActions) {
    // A recorded state as GLFW's mapping reports it: A and d-pad left down, the stick pushed
    // up (GLFW's y runs down) and the right trigger half in.
    GLFWgamepadstate recorded{};
    recorded.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    recorded.buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = GLFW_PRESS;
    recorded.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.9f;
    recorded.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    recorded.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 0.0f;
    GamepadState s = GamepadFromGlfw(recorded);
    EXPECT_TRUE(s.connected);
    EXPECT_TRUE(s.Held(PadButton::A));
    EXPECT_TRUE(s.Held(PadButton::DpadLeft));
    EXPECT_FALSE(s.Held(PadButton::B));
    EXPECT_FLOAT_EQ(s.Axis(PadAxis::LeftY), 0.9f);
    EXPECT_TRUE(s.Held(PadButton::StickUp));
    EXPECT_FLOAT_EQ(s.Axis(PadAxis::LeftTrigger), 0.0f);
    EXPECT_FLOAT_EQ(s.Axis(PadAxis::RightTrigger), 0.5f);

    // The desktop source with GLFW's two calls injected: joystick 3 is a mapped pad.
    GlfwGamepad glfw;
    bool plugged = false;
    glfw.isGamepad = [&](int jid) { return plugged && jid == 3; };
    glfw.getState = [&](int jid, GLFWgamepadstate& out) {
        out = recorded;
        return jid == 3;
    };
    input.AddGamepadSource(&glfw);
    Frames(1);
    EXPECT_FALSE(Input::gamepadConnected());
    plugged = true;  // hot-plugged: seen at the next poll
    Frames(1);
    EXPECT_TRUE(Input::gamepadConnected());
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("UILeft"));
    EXPECT_TRUE(Input::GetButtonDown("UIUp"));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    plugged = false;
    Frames(1);
    EXPECT_TRUE(Input::GamepadDisconnected());
    input.RemoveGamepadSource(&glfw);
}

}  // namespace
}  // namespace qmx::test
