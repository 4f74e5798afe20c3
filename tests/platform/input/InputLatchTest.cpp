// Key, touch, pointer, button and axis latching at BeginFrame.
#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"

namespace qmx::test {
namespace {

// The input system is a member here and the engine is only given its address, so TearDown takes it
// out before the engine is torn down.
class InputLatchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->AddSystem(&input);
    }
    void TearDown() override {
        engine->RemoveSystem(&input);
        EngineTest::TearDown();
    }
    InputQueue& Q() { return input.Queue(); }
    InputSystem input;
};

// Events wait in the queue until a frame begins, so every Frames(1) below is the moment when the
// queued keys take effect. Down and up are each true for one frame, while held stays true in
// between.
TEST_F(InputLatchTest, KeyDownHeldUpAcrossFrames) {
    Q().KeyDown(Key::Space);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    Q().KeyDown(Key::Space);  // a window's key repeat is not a new press
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    Q().KeyUp(Key::Space);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::anyKey());
}

// Down, up, down in one frame is played out as one change a frame: pressed, released, pressed
// again. Folding them together would lose the release and show one long press.
TEST_F(InputLatchTest, PressAndReleaseWithinOneFrameIsSeenOverTwo) {
    Q().KeyDown(Key::A);
    Q().KeyUp(Key::A);
    Q().KeyDown(Key::A);  // a second quick press waits behind the first release
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
    EXPECT_TRUE(Input::GetKey(Key::A));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::A));
    EXPECT_FALSE(Input::GetKey(Key::A));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
}

// Walks two fingers through every phase. The primary pointer, read as mouse button 0, goes down
// with the first finger and comes up only when the last one has left.
TEST_F(InputLatchTest, TouchPhasesAndPrimaryPointer) {
    Q().PointerDown(0, {100, 50});
    Q().PointerMove(0, {130, 50});  // same frame: shows as Moved next frame
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 50));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The move from x 100 to x 130, held over from the frame before, arrives here as a delta of
    // 30.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, 0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(130, 50));
    // With no new event the finger stays in the list as Stationary and its delta falls back to
    // zero, so a drag doesn't keep going by itself.
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));

    // A second finger joins: no new primary press; the first finger stays the pointer.
    Q().PointerDown(7, {400, 300});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    // GetTouch takes a place in the list, not a finger id: finger 7 is at index 1 here, and moves
    // to index 0 once finger 0 has left.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Q().PointerUp(0, {130, 50});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));  // finger 7 still holds
    Q().PointerCancel(7);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);  // the ended touch left the list
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // A cancelled touch releases the button as well, so nothing stays pressed when the system
    // takes a touch away.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// Both events arrive before the frame, yet the release is held back one frame. Otherwise the click
// would have no frame in which it is down.
TEST_F(InputLatchTest, QuickClickBeginsThenEnds) {
    Q().PointerDown(0, {10, 10});
    Q().PointerUp(0, {10, 10});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

// Jump is bound to both Up and Space, and Up also drives the Vertical axis, so one key feeds two
// actions. A button with several keys goes down with the first and up with the last.
TEST_F(InputLatchTest, ButtonsAndAxes) {
    Q().KeyDown(Key::Up);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.1f, 1e-5f);  // 3 units/s over 1/30 s
    Q().KeyDown(Key::Space);  // a second key of the same button is no new press
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    Q().KeyUp(Key::Up);
    Frames(1);
    EXPECT_FALSE(Input::GetButtonUp("Jump"));  // space still holds it
    // The axis and the button part ways here: Space still holds Jump but has no part in Vertical.
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    Q().KeyUp(Key::Space);
    Q().KeyDown(Key::Down);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.1f, 1e-5f);  // snapped through 0
    // At 0.1 a frame, 30 frames would go far past the end, so this also shows that the axis stops
    // at -1.
    Frames(30);
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);
    // Unknown names read as not pressed and as 0, without failing.
    EXPECT_FALSE(Input::GetButton("NoSuchButton"));
    EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
}

// The characters take one, two and four bytes: 0xE9 becomes C3 A9 and 0x1F996 becomes F0 9F A6 96.
TEST_F(InputLatchTest, TypedTextIsUtf8ForOneFrame) {
    Q().Char('h');
    Q().Char(0xE9);     // é
    Q().Char(0x1F996);  // a dinosaur
    Frames(1);
    EXPECT_EQ(Input::inputString(), "h\xC3\xA9\xF0\x9F\xA6\x96");
    Frames(1);
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputLatchTest, VirtualGestures) {
    // A swipe without a start point begins at the middle of the screen, here (400, 300), so the
    // size is fixed first.
    Screen::width = 800;
    Screen::height = 600;
    // 200 pixels up over three frames: the start, half-way at y 400 and the end at y 500. Screen y
    // grows upwards.
    input.Virtual().Swipe({0, 1}, 200);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(400, 300));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(400, 400));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(400, 500));
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);

    input.Virtual().HoldKey(Key::Down, 3);
    int held = 0;
    // Six frames for a hold of three, so that a key which is never let go would be counted too
    // many times.
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        held += Input::GetKey(Key::Down) ? 1 : 0;
    }
    EXPECT_EQ(held, 3);
    EXPECT_FALSE(input.Virtual().Busy());
    // The size is static and shared with other tests, so it is put back.
    Screen::width = 1280;
    Screen::height = 720;
}

}  // namespace
// Typing is listed in arrival order, every press and repeat once, even when the key state
// has to spread the same presses over later frames.
TEST_F(InputLatchTest, TypingKeepsItsOrderWithinAFrame) {
    // Three full presses in one frame: the key state can show only the first of them now, while
    // the typed list must hold all three.
    for (int i = 0; i < 3; ++i) {
        Q().KeyDown(Key::Backspace);
        Q().KeyUp(Key::Backspace);
    }
    Q().KeyRepeat(Key::Left);
    Q().Char('T');
    Q().Char(0xE9);
    // The text and its caret, 2, travel together as one entry, in line with the keys around it.
    Q().ReplaceText("Rex", 2);
    Q().KeyDown(Key::Enter);
    Frames(1);
    std::vector<std::string> seen;
    for (const TypedInput& t : Input::typed()) {
        // Each entry is turned into a line of text so that order and content are compared at once.
        // 'T' shows up as 84 and 0xE9 as 233.
        if (t.kind == TypedInput::Kind::Char) seen.push_back("char " + std::to_string(t.codePoint));
        if (t.kind == TypedInput::Kind::Key) seen.push_back("key " + std::string(KeyName(t.key)));
        if (t.kind == TypedInput::Kind::Replace)
            seen.push_back("text " + std::string(t.text) + " " + std::to_string(t.caret));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"key backspace", "key backspace", "key backspace",
                                              "key left", "char 84", "char 233", "text Rex 2",
                                              "key enter"}));
    // The typed list and the key state are filled from the same events but at their own pace: here
    // the first backspace is down, and in the next frame it is released while the other two still
    // wait.
    EXPECT_TRUE(Input::GetKeyDown(Key::Backspace));
    EXPECT_FALSE(Input::GetKey(Key::Left)) << "a repeat alone does not hold the key";
    Frames(1);
    EXPECT_TRUE(Input::typed().empty()) << "the waiting presses are not typed twice";
    EXPECT_TRUE(Input::GetKeyUp(Key::Backspace));
}

}  // namespace qmx::test
