#include <gtest/gtest.h>

#include "UIFixture.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIInput.h"

namespace qmx::test {

TEST_F(UITest, PressGoesToTheTopMostControlOnly) {
    Entity* canvas = MakeCanvas();
    int under = 0, over = 0;
    MakeButton(canvas, "Under", 0, 0, 200, 100, &under);
    MakeButton(canvas, "Over", 100, 0, 200, 100, &over);  // drawn later: on top
    Frames(1);
    Tap({150, 50});  // where they overlap
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap({50, 50});
    EXPECT_EQ(under, 1);
    // A plain image on top blocks both.
    Entity* cover = scene->CreateEntity("Cover", canvas);
    Place(cover, 0, 0, 400, 100);
    cover->AddComponent<UIImage>();
    Frames(1);
    Tap({150, 50});
    EXPECT_EQ(over + under, 2);
    // ...unless it is no raycast target, or its group lets rays through.
    cover->GetComponent<UIImage>()->raycastTarget = false;
    Tap({150, 50});
    EXPECT_EQ(over, 2);
    cover->GetComponent<UIImage>()->raycastTarget = true;
    cover->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap({150, 50});
    EXPECT_EQ(over, 3);
}

TEST_F(UITest, ClickNeedsPressAndReleaseOnTheSameInteractableControl) {
    Entity* canvas = MakeCanvas();
    int a = 0, b = 0;
    Button* ba = MakeButton(canvas, "A", 0, 0, 100, 100, &a);
    MakeButton(canvas, "B", 200, 0, 100, 100, &b);
    Frames(1);
    ui.PointerDown({50, 50});
    Frames(1);
    EXPECT_TRUE(ba->IsPressed());
    ui.PointerMove({250, 50});
    ui.PointerUp({250, 50});
    Frames(1);
    EXPECT_EQ(a + b, 0) << "released elsewhere: no click";
    ba->interactable = false;
    Tap({50, 50});
    EXPECT_EQ(a, 0);
    ba->interactable = true;
    canvas->AddComponent<CanvasGroup>()->interactable = false;
    Tap({50, 50});
    EXPECT_EQ(a, 0) << "a non-interactable group disables the controls below";
    canvas->GetComponent<CanvasGroup>()->interactable = true;
    Tap({50, 50});
    EXPECT_EQ(a, 1);
    // The label's text is found by the scripted press and reaches the control.
    Entity* label = scene->CreateEntity("Label", ba->GetEntity());
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>()->text = "Go";
    glm::vec2 centre;
    ASSERT_TRUE(ui.FindControl("Go", centre));
    EXPECT_EQ(centre, glm::vec2(50, 50));
    ASSERT_TRUE(ui.FindControl("B", centre));
    EXPECT_EQ(centre, glm::vec2(250, 50));
    EXPECT_FALSE(ui.FindControl("Nothing", centre));
    // Enter clicks the selected button.
    ui.PressKey(UIKey::Enter);
    Frames(1);
    EXPECT_EQ(a, 2);
}

TEST_F(UITest, FindControlSkipsCoveredAndPrefersTheTopMost) {
    Entity* canvas = MakeCanvas();
    int menuQuit = 0, dialogQuit = 0;
    MakeButton(canvas, "Quit", 0, 0, 100, 100, &menuQuit);
    Entity* dialog = scene->CreateEntity("Dialog", canvas);
    Place(dialog, 0, 0, 1280, 720);
    dialog->AddComponent<UIImage>();
    MakeButton(dialog, "Quit", 500, 300, 100, 100, &dialogQuit);
    Frames(1);
    glm::vec2 centre;
    ASSERT_TRUE(ui.FindControl("Quit", centre));
    EXPECT_EQ(centre, glm::vec2(550, 350));
    dialog->SetActive(false);
    ASSERT_TRUE(ui.FindControl("Quit", centre));
    EXPECT_EQ(centre, glm::vec2(50, 50));
    // A covered control is not offered: a tap would not reach it.
    Entity* cover = scene->CreateEntity("Cover", canvas);
    Place(cover, 0, 0, 100, 100);
    cover->AddComponent<UIImage>();
    EXPECT_FALSE(ui.FindControl("Quit", centre));
}

// Scripts press what a player could: a control not yet drawn (a panel that hides itself on
// its first frame) is not found, however active it is between frames.
TEST_F(UITest, FindControlOffersOnlyWhatTheLastFrameDrew) {
    Entity* canvas = MakeCanvas();
    int clicks = 0;
    Button* restart = MakeButton(canvas, "Restart", 0, 0, 100, 100, &clicks);
    glm::vec2 centre;
    EXPECT_FALSE(ui.FindControl("Restart", centre)) << "nothing drawn yet";
    Frames(1);
    EXPECT_TRUE(ui.FindControl("Restart", centre));
    restart->GetEntity()->SetActive(false);
    EXPECT_FALSE(ui.FindControl("Restart", centre));
    restart->GetEntity()->SetActive(true);
    Frames(1);
    EXPECT_TRUE(ui.FindControl("Restart", centre));
    restart->interactable = false;
    EXPECT_FALSE(ui.FindControl("Restart", centre));
}

TEST_F(UITest, SliderFollowsTheDragInEachDirection) {
    Entity* canvas = MakeCanvas();
    struct Case {
        SliderDirection dir;
        glm::vec2 at;
        float want;
    };
    // Track: x 100..300, y 100..300.
    const Case cases[] = {
        {SliderDirection::LeftToRight, {150, 200}, 0.25f},
        {SliderDirection::RightToLeft, {150, 200}, 0.75f},
        {SliderDirection::BottomToTop, {200, 150}, 0.75f},
        {SliderDirection::TopToBottom, {200, 150}, 0.25f},
        {SliderDirection::LeftToRight, {50, 200}, 0.0f},
        {SliderDirection::LeftToRight, {400, 200}, 1.0f},
    };
    for (const Case& c : cases) {
        Entity* e = scene->CreateEntity("Slider", canvas);
        Place(e, 100, 100, 200, 200);
        e->AddComponent<UIImage>();
        auto* s = e->AddComponent<Slider>();
        s->direction = c.dir;
        s->minValue = 0, s->maxValue = 10;
        std::vector<float> seen;
        s->onValueChanged.AddListener([&](const UIValue& v) { seen.push_back(v.f); });
        Frames(1);
        ui.PointerDown({200, 200});  // the middle
        ui.PointerMove(c.at);
        ui.PointerUp(c.at);
        Frames(1);
        EXPECT_NEAR(s->value, c.want * 10, 1e-3f) << static_cast<int>(c.dir);
        ASSERT_FALSE(seen.empty());
        EXPECT_NEAR(seen.back(), s->value, 1e-4f);
        Engine::Current().DestroyImmediate(e);
    }
}

TEST_F(UITest, SliderValueClampsRoundsMovesItsFillAndIsScriptable) {
    Entity* canvas = MakeCanvas();
    Entity* e = scene->CreateEntity("Volume", canvas);
    Place(e, 0, 0, 200, 20);
    e->AddComponent<UIImage>();
    Entity* fill = scene->CreateEntity("Fill", e);
    auto* frt = fill->AddComponent<RectTransform>();
    frt->Stretch();
    auto* s = e->AddComponent<Slider>();
    s->fillRect = frt;
    int changes = 0;
    s->onValueChanged.AddListener([&](const UIValue&) { ++changes; });
    s->SetValue(0.3f);
    EXPECT_FLOAT_EQ(frt->anchorMax.x, 0.3f);
    s->SetValue(7.0f);
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    s->SetValue(1.0f);
    EXPECT_EQ(changes, 2) << "no event when the value stays";
    s->SetValueWithoutNotify(0.0f);
    EXPECT_EQ(changes, 2);
    s->wholeNumbers = true;
    s->maxValue = 4;
    s->SetValue(2.6f);
    EXPECT_FLOAT_EQ(s->value, 3.0f);
    Frames(1);
    EXPECT_TRUE(ui.SetSliderValue("Volume", 1.0f));
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    EXPECT_FALSE(ui.SetSliderValue("Missing", 1.0f));
}

TEST_F(UITest, InputFieldEditsTypedTextAndEndsTheEdit) {
    Entity* canvas = MakeCanvas();
    Entity* e = scene->CreateEntity("NameField", canvas);
    Place(e, 0, 0, 300, 50);
    e->AddComponent<UIImage>();
    Entity* te = scene->CreateEntity("Text", e);
    te->AddComponent<RectTransform>()->Stretch();
    auto* t = te->AddComponent<Text>();
    Entity* pe = scene->CreateEntity("Placeholder", e);
    pe->AddComponent<RectTransform>()->Stretch();
    auto* ph = pe->AddComponent<Text>();
    ph->text = "Your name";
    auto* f = e->AddComponent<InputField>();
    f->textComponent = t;
    f->placeholder = ph;
    f->characterLimit = 5;
    std::vector<std::string> ended;
    f->onEndEdit.AddListener([&](const UIValue& v) { ended.push_back(v.s); });
    Frames(1);
    EXPECT_TRUE(pe->ActiveSelf());
    ui.TypeText("ignored");  // not focused yet
    Tap({150, 25});
    ASSERT_TRUE(f->IsFocused());
    EXPECT_FALSE(pe->ActiveSelf()) << "the placeholder hides while editing";
    ui.TypeText("D\xC3\xA9no");  // "Déno": 4 code points
    ui.TypeText("saur");
    Frames(1);
    EXPECT_EQ(f->text, "D\xC3\xA9nos") << "cut at five code points";
    ui.PressKey(UIKey::Backspace);
    ui.PressKey(UIKey::Left);
    ui.PressKey(UIKey::Left);
    ui.PressKey(UIKey::Backspace);  // removes the two-byte é whole
    Frames(1);
    EXPECT_EQ(f->text, "Dno");
    EXPECT_EQ(f->CaretPosition(), 1u);
    EXPECT_EQ(t->text, "Dno");
    EXPECT_GT(f->CaretRect().Size().y, 0.0f);
    ui.PressKey(UIKey::Enter);
    Frames(1);
    EXPECT_FALSE(f->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"Dno"});
    // Escape restores the text from before the edit.
    Tap({150, 25});
    ui.TypeText("xy");
    ui.PressKey(UIKey::Escape);
    Frames(1);
    EXPECT_EQ(f->text, "Dno");
    EXPECT_TRUE(ui.EscapeUsed());
    EXPECT_EQ(ended.size(), 2u);
    // Scripted text replaces the focused field's text; clicking elsewhere ends the edit.
    EXPECT_FALSE(ui.SetFocusedInputText("Rex"));
    Tap({150, 25});
    EXPECT_TRUE(ui.SetFocusedInputText("Rex"));
    EXPECT_EQ(f->text, "Rex");
    Tap({600, 600});
    EXPECT_FALSE(f->IsFocused());
    EXPECT_EQ(ended.back(), "Rex");
}

// A field holds printable text only, however the text comes (typed, pasted, scripted, set):
// broken UTF-8, a tab, a direction mark (U+202E turns "gnp.exe" round) and other controls go.
TEST_F(UITest, InputFieldKeepsOnlyPrintableText) {
    Entity* canvas = MakeCanvas();
    Entity* e = scene->CreateEntity("NameField", canvas);
    Place(e, 0, 0, 300, 50);
    e->AddComponent<UIImage>();  // what a tap lands on
    auto* f = e->AddComponent<InputField>();
    f->characterLimit = 16;
    Frames(1);
    struct Case {
        std::string given, kept;
    };
    const Case cases[] = {
        {"Ada\tLovelace", "AdaLovelace"},
        {"Rex\xE2\x80\xAEgnp", "Rexgnp"},  // U+202E
        {"Re\xE2\x81\xA6x", "Rex"},        // U+2066
        {"R\xFF\xC3x", "Rx"},              // not UTF-8
        {"R\xC0\xAFx", "Rx"},              // an overlong "/"
        {"R\xED\xA0\x80x", "Rx"},          // a UTF-16 surrogate
        {std::string("R\0x", 3), "Rx"},
        {"R\xC2\x85x\x7F", "Rx"},                                          // C1 NEL, DEL
        {"D\xC3\xA9no \xF0\x9F\xA6\x96", "D\xC3\xA9no \xF0\x9F\xA6\x96"},  // kept whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        f->SetText(c.given);
        EXPECT_EQ(f->text, c.kept) << "set";
        Tap({150, 25});
        ASSERT_TRUE(f->IsFocused());
        ui.SetFocusedInputText("");
        ui.TypeText(c.given);
        Frames(1);
        EXPECT_EQ(f->text, c.kept) << "typed";
        EXPECT_TRUE(ui.SetFocusedInputText(c.given));
        EXPECT_EQ(f->text, c.kept) << "scripted";
        Tap({600, 600});
    }
}

// A fast typist's whole edit lands in one frame: the keys act in the order they were typed,
// so Enter ends the edit only after the Backspaces and characters before it ("Tess" typed over
// "Redmond" was once saved as "RedmondTe"). A platform editor's whole text (a phone keyboard)
// goes through the same queue, and the editor hook follows the edit.
TEST_F(UITest, TypingIsAppliedInOrderHoweverFastItComes) {
    InputSystem input;
    engine->AddSystem(&input);
    UISystem::inputPump = PumpInput;
    std::vector<std::string> editor;  // what the platform editor was told
    UISystem::onTextEdit = [&](InputField* f) { editor.push_back(f ? "edit " + f->text : "end"); };
    Entity* canvas = MakeCanvas();
    Entity* e = scene->CreateEntity("NameField", canvas);
    Place(e, 0, 0, 300, 50);
    e->AddComponent<UIImage>();
    auto* f = e->AddComponent<InputField>();
    f->characterLimit = 8;
    f->text = "Redmond";
    std::vector<std::string> ended;
    f->onEndEdit.AddListener([&](const UIValue& v) { ended.push_back(v.s); });
    Frames(1);
    auto tap = [&](glm::vec2 p) {
        input.Queue().PointerDown(0, {p.x, 720.0f - p.y});
        Frames(1);
        input.Queue().PointerUp(0, {p.x, 720.0f - p.y});
        Frames(1);
    };
    tap({150, 25});
    ASSERT_TRUE(f->IsFocused());
    for (int i = 0; i < 7; ++i) {
        input.Queue().KeyDown(Key::Backspace);
        input.Queue().KeyUp(Key::Backspace);
    }
    for (char c : std::string("Tess")) input.Queue().Char(static_cast<unsigned>(c));
    input.Queue().KeyDown(Key::Enter);
    input.Queue().KeyUp(Key::Enter);
    input.Queue().Char('x');  // after the edit ended: goes nowhere
    Frames(1);
    EXPECT_EQ(ended, std::vector<std::string>{"Tess"});
    EXPECT_EQ(f->text, "Tess");
    Frames(3);  // the key state catches up over later frames; nothing is typed twice
    EXPECT_EQ(f->text, "Tess");

    // A phone keyboard: the editor sends the whole text; one past the limit is cut and the
    // editor is told the text it must show.
    tap({150, 25});
    input.Queue().ReplaceText("Tessa", 5);
    Frames(1);
    EXPECT_EQ(f->text, "Tessa");
    input.Queue().ReplaceText("Tessaurus", 9);
    input.Queue().KeyDown(Key::Enter);
    Frames(1);
    EXPECT_EQ(ended.back(), "Tessauru");
    EXPECT_EQ(editor, (std::vector<std::string>{"edit Redmond", "end", "edit Tess", "end"}));
    tap({150, 25});
    input.Queue().ReplaceText("Tessaurus", 9);
    Frames(1);
    EXPECT_EQ(editor.back(), "edit Tessauru") << "the cut text goes back to the editor";
    UISystem::onTextEdit = nullptr;
    UISystem::inputPump = nullptr;
    engine->RemoveSystem(&input);
}

TEST_F(UITest, DropdownOpensSelectsAndCloses) {
    Entity* canvas = MakeCanvas();
    Entity* e = scene->CreateEntity("Res", canvas);
    Place(e, 100, 100, 200, 40);
    e->AddComponent<UIImage>();
    Entity* ce = scene->CreateEntity("Caption", e);
    ce->AddComponent<RectTransform>()->Stretch();
    auto* caption = ce->AddComponent<Text>();
    auto* d = e->AddComponent<Dropdown>();
    d->captionText = caption;
    d->AddOptions({"1280 x 720", "1920 x 1080", "390 x 844"});
    std::vector<int> seen;
    d->onValueChanged.AddListener([&](const UIValue& v) { seen.push_back(v.i); });
    int behind = 0;
    MakeButton(canvas, "Behind", 100, 180, 200, 40, &behind);  // under the second entry
    Frames(1);
    EXPECT_EQ(caption->text, "1280 x 720");
    Tap({200, 120});
    ASSERT_TRUE(d->IsExpanded());
    ASSERT_EQ(d->VisibleItemCount(), 3u);
    glm::vec2 centre;
    ASSERT_TRUE(ui.FindControl("1920 x 1080", centre));
    Tap(centre);
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->value, 1);
    EXPECT_EQ(caption->text, "1920 x 1080");
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(behind, 0) << "the open list took the press";
    // Escape closes without a change; a press outside closes without a click.
    Tap({200, 120});
    ui.PressKey(UIKey::Escape);
    Frames(1);
    EXPECT_FALSE(d->IsExpanded());
    Tap({200, 120});
    Tap({900, 600});
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(UITest, ContentCallsRunRegisteredMethodsByName) {
    Entity* canvas = MakeCanvas();
    Entity* panel = scene->CreateEntity("Panel", canvas);
    Entity* te = scene->CreateEntity("Label", canvas);
    auto* t = te->AddComponent<Text>();
    Entity* be = scene->CreateEntity("Toggle", canvas);
    Place(be, 0, 0, 50, 50);
    be->AddComponent<UIImage>();
    auto* tg = be->AddComponent<Toggle>();
    tg->onValueChanged.calls = {{panel, "Entity.SetActive", ""}, {te, "Text.SetText", "clicked"}};
    Frames(1);
    Tap({25, 25});
    EXPECT_TRUE(tg->isOn);
    EXPECT_TRUE(panel->ActiveSelf()) << "the toggle's own value is passed on";
    EXPECT_EQ(t->text, "clicked");
    Tap({25, 25});
    EXPECT_FALSE(panel->ActiveSelf());
    LogCapture log;
    UIEvent ev;
    ev.calls = {{panel, "Nobody.Method", ""}, {panel, "Text.SetText", "x"}};
    ev.Invoke(UIValue::None());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No UI method named Nobody.Method"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no such component"));
    struct Case {
        const char* in;
        float f;
        int i;
        bool b;
    };
    for (Case c : {Case{"0.5", 0.5f, 0, true}, Case{"3", 3, 3, true}, Case{"false", 0, 0, false},
                   Case{"true", 1, 1, true}, Case{"Qmx_Game", 0, 0, false}}) {
        UIValue v = UIValue::Of(std::string(c.in));
        EXPECT_EQ(v.s, c.in);
        EXPECT_FLOAT_EQ(v.f, c.f);
        EXPECT_EQ(v.i, c.i);
        EXPECT_EQ(v.b, c.b);
    }
}

// A press on a control is the UI's alone: the touch is left out of the game world's touches
// for its whole life (so a runner does not also jump from it), while the button still clicks.
// A touch begun anywhere else stays the game's, even when it slides onto a control.
TEST_F(UITest, ATouchBegunOnAControlIsNotTheGameWorlds) {
    InputSystem input;
    engine->AddSystem(&input);
    UISystem::inputPump = PumpInput;
    InputSystem::pointerOnUI = PointerOnControl;
    Entity* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton(canvas, "Pause", 0, 0, 100, 100, &clicks);
    MakeButton(canvas, "Greyed", 200, 0, 100, 100, nullptr)->interactable = false;
    Entity* card = scene->CreateEntity("Card", canvas);
    Place(card, 400, 0, 100, 100);
    card->AddComponent<UIImage>();
    Frames(1);
    auto screen = [](glm::vec2 ui) { return glm::vec2(ui.x, 720.0f - ui.y); };
    struct Case {
        const char* where;
        glm::vec2 at;  // UI pixels
        bool game;     // the game world sees the touch
        int clicks;    // the button's clicks after it
    } cases[] = {
        {"the button", {50, 50}, false, 1},
        {"a greyed-out button", {250, 50}, false, 1},
        {"a card that is no control", {450, 50}, true, 1},
        {"open screen", {800, 400}, true, 1},
    };
    for (const Case& c : cases) {
        input.Queue().PointerDown(0, screen(c.at));
        Frames(1);
        ASSERT_EQ(Input::touchCount(), 1) << c.where;
        EXPECT_EQ(Input::GetTouch(0).onUI, !c.game) << c.where;
        EXPECT_EQ(Input::gameTouchCount(), c.game ? 1 : 0) << c.where;
        EXPECT_TRUE(Input::GetMouseButtonDown(0)) << c.where << ": the UI still sees the press";
        input.Queue().PointerUp(0, screen(c.at));
        Frames(1);
        ASSERT_EQ(Input::touchCount(), 1) << c.where;
        EXPECT_EQ(Input::gameTouchCount(), c.game ? 1 : 0) << c.where << ": its release too";
        if (c.game) {
            EXPECT_EQ(Input::GetGameTouch(0).phase, TouchPhase::Ended) << c.where;
        }
        EXPECT_EQ(clicks, c.clicks) << c.where;
    }

    // Begun on open screen and slid onto the button: a swipe of the game's, no click.
    input.Queue().PointerDown(0, screen({800, 50}));
    Frames(1);
    input.Queue().PointerMove(0, screen({50, 50}));
    Frames(1);
    EXPECT_EQ(Input::gameTouchCount(), 1);
    input.Queue().PointerUp(0, screen({50, 50}));
    Frames(1);
    EXPECT_EQ(Input::gameTouchCount(), 1);
    EXPECT_EQ(clicks, 1);
    Frames(1);

    // Two fingers: one steering on open screen, one on the button. The game's first touch is
    // the steering one, whichever began first.
    input.Queue().PointerDown(3, screen({50, 50}));
    input.Queue().PointerDown(4, screen({800, 400}));
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    ASSERT_EQ(Input::gameTouchCount(), 1);
    EXPECT_EQ(Input::GetGameTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetGameTouch(1).fingerId, 0) << "past the end: no touch";

    InputSystem::pointerOnUI = nullptr;
    UISystem::inputPump = nullptr;
    engine->RemoveSystem(&input);
}

}  // namespace qmx::test
