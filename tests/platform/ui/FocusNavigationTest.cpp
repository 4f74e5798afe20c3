// Menus without a pointer: focus moved by layout, the first focus of a screen and of a dialog,
// sliders and fields keeping the arrows they use, Enter and Escape, and the focus ring.
#include <gtest/gtest.h>

#include <algorithm>

#include "UIFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualPad.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIInput.h"

namespace qmx::test {
namespace {

UIRect R(float x, float y, float w, float h) {
    return {{x, y}, {x + w, y + h}};
}

TEST(FocusNavigation, PicksTheNearestInLineControlThatWay) {
    // A column of three buttons, a wide one below, and a small one off to the right.
    std::vector<UIRect> rects = {R(100, 0, 200, 50), R(100, 80, 200, 50), R(100, 160, 200, 50),
                                 R(0, 240, 600, 50), R(500, 90, 40, 40)};
    struct Case {
        int from;
        NavDirection dir;
        int to;
    } cases[] = {
        {0, NavDirection::Down, 1},
        {1, NavDirection::Down, 2},
        {2, NavDirection::Down, 3},
        {3, NavDirection::Up, 2},
        {1, NavDirection::Up, 0},
        {0, NavDirection::Up, -1},
        {1, NavDirection::Right, 4},
        {4, NavDirection::Left, 1},
        {3, NavDirection::Down, -1},
        // From the far right of the wide button, up still finds the column (it is in line).
        {4, NavDirection::Down, 3},
    };
    for (const Case& c : cases) {
        std::vector<UIRect> others;
        std::vector<int> index;
        for (size_t i = 0; i < rects.size(); ++i)
            if (static_cast<int>(i) != c.from) {
                others.push_back(rects[i]);
                index.push_back(static_cast<int>(i));
            }
        int got = NextInDirection(rects[c.from], c.dir, others);
        EXPECT_EQ(got < 0 ? -1 : index[got], c.to)
            << "from " << c.from << " direction " << static_cast<int>(c.dir);
    }
    // Reading order: the top row first, its left-most control first.
    EXPECT_EQ(FirstInReadingOrder({R(300, 100, 50, 50), R(200, 110, 50, 50), R(0, 300, 50, 50)}),
              1);
    EXPECT_EQ(FirstInReadingOrder({}), -1);
}

class FocusTest : public UITest {
protected:
    void Key(UIKey k) {
        ui.PressKey(k);
        Frames(1);
    }
    std::string Focused() const {
        Selectable* s = ui.Selected();
        return s ? s->GetEntity()->name : "";
    }
    // Whether the overlay holds a quad of the focus ring's colour.
    bool RingDrawn() {
        Overlay::Clear();  // no renderer here empties it at the frame's end
        ui.Draw();
        const auto& quads = Overlay::Quads();
        bool found = std::any_of(quads.begin(), quads.end(), [&](const OverlayQuad& q) {
            return q.color == ui.focusRingColor;
        });
        Overlay::Clear();
        return found;
    }
};

TEST_F(FocusTest, ArrowsEnterAndEscapeDriveAScreenAndItsDialog) {
    Entity* canvas = MakeCanvas();
    int play = 0, options = 0, close = 0;
    MakeButton(canvas, "Link", 1000, 10, 200, 40, nullptr);  // top corner: read first...
    Button* playButton = MakeButton(canvas, "Play", 500, 200, 280, 70, &play);
    playButton->autoFocus = true;  // ...unless a control asks for the first focus
    Button* optionsButton = MakeButton(canvas, "Options", 500, 290, 280, 70, &options);
    MakeButton(canvas, "Pause", 20, 600, 80, 80, nullptr)->navigable = false;
    // The options dialog: a blocker over the screen, a slider and a Close that Escape presses.
    Entity* dialog = scene->CreateEntity("Dialog", canvas);
    Place(dialog, 0, 0, 1280, 720);
    dialog->AddComponent<UIImage>();
    Entity* sliderEntity = scene->CreateEntity("Volume", dialog);
    Place(sliderEntity, 500, 200, 280, 50);
    sliderEntity->AddComponent<UIImage>();
    auto* slider = sliderEntity->AddComponent<Slider>();
    Button* closeButton = MakeButton(dialog, "Close", 540, 300, 200, 60, &close);
    closeButton->cancel = true;
    closeButton->AddListener([dialog] { dialog->SetActive(false); });
    optionsButton->AddListener([dialog] { dialog->SetActive(true); });
    dialog->SetActive(false);
    Frames(1);

    EXPECT_FALSE(ui.FocusVisible());
    EXPECT_FALSE(RingDrawn()) << "no ring before the player navigates";
    Key(UIKey::Down);  // the first arrow shows the first focus without moving it
    EXPECT_EQ(Focused(), "Play");
    EXPECT_TRUE(RingDrawn());
    Key(UIKey::Down);
    EXPECT_EQ(Focused(), "Options");
    Key(UIKey::Down);
    EXPECT_EQ(Focused(), "Options") << "the pause button is not navigable; no wrapping";
    Key(UIKey::Enter);
    EXPECT_EQ(options, 1);
    // The dialog takes the focus at once, and keeps it inside.
    EXPECT_EQ(Focused(), "Volume");
    EXPECT_FALSE(ui.CanFocus(playButton));
    Key(UIKey::Right);
    EXPECT_NEAR(slider->value, 0.1f, 1e-5f) << "left and right move a focused slider";
    Key(UIKey::Down);
    EXPECT_EQ(Focused(), "Close");
    Key(UIKey::Up);
    Key(UIKey::Up);
    EXPECT_EQ(Focused(), "Volume") << "nothing above the slider in the dialog";
    EXPECT_TRUE(ui.WantsEscape());
    Key(UIKey::Escape);
    EXPECT_EQ(close, 1);
    EXPECT_FALSE(dialog->ActiveSelf());
    // Back on the screen, the focus returns to the button that opened the dialog.
    EXPECT_EQ(Focused(), "Options");
    EXPECT_FALSE(ui.WantsEscape()) << "nothing on the screen itself uses Escape";
    Key(UIKey::Up);
    Key(UIKey::Enter);
    EXPECT_EQ(play, 1);
    // A pointer press hides the ring until the next arrow.
    Tap({10, 700});
    EXPECT_FALSE(ui.FocusVisible());
    EXPECT_FALSE(RingDrawn());
}

// A player on the keys or the pad who opens a menu with one of the game's own keys (P pauses,
// Start pauses, space jumps until the game-over panel shows) finds its first focus shown, so
// Enter or A acts at once; a pointer press, or keys typed into a field, show nothing.
TEST_F(FocusTest, AGameKeyOrPadButtonShowsTheNextMenusFocus) {
    struct Case {
        const char* name;
        std::function<void(InputSystem&, VirtualPad&)> press;
        bool editing;  // a field is being edited when it comes
        bool shown;
    };
    const Case cases[] = {
        {"a key", [](InputSystem& in, VirtualPad&) { in.Queue().KeyDown(Key::P); }, false, true},
        {"a pad button", [](InputSystem&, VirtualPad& pad) { pad.Press(PadButton::Start); }, false,
         true},
        {"a pointer press",
         [](InputSystem& in, VirtualPad&) {
             in.Queue().PointerDown(0, {20, 20});
         },
         false, false},
        {"a key typed into a field",
         [](InputSystem& in, VirtualPad&) { in.Queue().KeyDown(Key::Backspace); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputSystem input;
        VirtualPad pad;
        pad.Connect(true);
        input.AddGamepadSource(&pad);
        engine->AddSystem(&input);
        UISystem::inputPump = PumpInput;
        Entity* canvas = MakeCanvas();
        Entity* fieldEntity = scene->CreateEntity("Name", canvas);
        Place(fieldEntity, 0, 0, 300, 50);
        fieldEntity->AddComponent<UIImage>();
        auto* field = fieldEntity->AddComponent<InputField>();
        Entity* menu = scene->CreateEntity("PauseMenu", canvas);
        Place(menu, 0, 0, 1280, 720);
        menu->AddComponent<UIImage>();
        int resumed = 0;
        MakeButton(menu, "Resume", 500, 200, 280, 70, &resumed)->autoFocus = true;
        menu->SetActive(false);
        Frames(1);
        if (c.editing) {
            ui.Select(field);
            ASSERT_TRUE(field->IsFocused());
        }
        c.press(input, pad);
        Frames(1);
        input.Queue().KeyUp(Key::P);
        input.Queue().PointerUp(0, {20, 20});
        ui.Select(nullptr);     // the edit, if any, is over
        menu->SetActive(true);  // the game opens its menu
        Frames(1);
        EXPECT_EQ(ui.FocusVisible(), c.shown);
        EXPECT_EQ(Focused(), c.shown ? "Resume" : "");
        EXPECT_EQ(RingDrawn(), c.shown);
        if (c.shown) {
            Key(UIKey::Enter);
            EXPECT_EQ(resumed, 1) << "one Enter resumes";
        }
        UISystem::inputPump = nullptr;
        engine->RemoveSystem(&input);
        input.RemoveGamepadSource(&pad);
        Destroy(canvas);
        Frames(1);
        ui.Select(nullptr);
        Tap({1, 1});  // the next case starts with the ring hidden
    }
}

TEST_F(FocusTest, AFieldIsEditedWithTheKeyboardAndLeftWithUpAndDown) {
    Entity* canvas = MakeCanvas();
    Entity* fieldEntity = scene->CreateEntity("NameField", canvas);
    Place(fieldEntity, 400, 100, 300, 60);
    fieldEntity->AddComponent<UIImage>();
    auto* field = fieldEntity->AddComponent<InputField>();
    field->autoFocus = true;
    int ok = 0;
    MakeButton(canvas, "OK", 400, 200, 300, 60, &ok);
    Frames(1);
    Key(UIKey::Down);
    ASSERT_EQ(Focused(), "NameField");
    EXPECT_TRUE(field->IsFocused()) << "focusing a field starts an edit";
    ui.TypeText("Rex");
    Frames(1);
    Key(UIKey::Left);  // the caret, not the focus
    ui.TypeText("!");
    Frames(1);
    EXPECT_EQ(field->text, "Re!x");
    EXPECT_EQ(Focused(), "NameField");
    EXPECT_TRUE(ui.WantsEscape()) << "Escape would cancel the edit";
    Key(UIKey::Enter);
    EXPECT_FALSE(field->IsFocused());
    Key(UIKey::Enter);
    EXPECT_TRUE(field->IsFocused()) << "Enter on a field left alone edits it again";
    Key(UIKey::Down);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(Focused(), "OK");
    Key(UIKey::Enter);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(field->text, "Re!x");
}

}  // namespace
}  // namespace qmx::test
