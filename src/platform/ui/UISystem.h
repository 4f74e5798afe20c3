#pragma once
// The UI's part of the frame. After Update it lays the canvases out, takes the pointer, text
// and key events of this frame (fed by the input module or a test) and routes them: a press
// goes to the top-most raycast target's control (the first `Selectable` from the hit graphic
// upwards; a hit graphic without one just blocks), a release on the pressed control clicks it,
// moves while pressed drag it. The selected control keeps keyboard focus: typed text and
// editing keys go to it, Enter submits it, Escape cancels it (an open drop-down closes first).
// In Render it lays out again (callbacks may have changed things) and draws every canvas into
// the overlay, lowest `sortOrder` first, then any open drop-down list on top.
//
// Without a pointer: arrow keys (d-pad) move the focus by layout (FocusNavigation) among the
// navigable controls a tap would reach, so a dialog over a screen keeps the focus inside it;
// on a focused slider left and right move it, in an edited field they move the caret, in an
// open list up and down choose. Enter activates the focused control; Escape closes a list,
// cancels an edit, or clicks the reachable `cancel` button. Once the player navigates (or
// presses any other key or pad button outside a text field), a focus ring shows round the
// focused control and every new screen or dialog gets a first focus (the one focused before
// a dialog covered it, else an `autoFocus` control, else the first in reading order); a
// pointer press hides the ring again.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace qmx {

class Button;
class Dropdown;
class InputField;
class ScrollRect;

class UISystem : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;

    // The current engine's UI system, or nullptr.
    static UISystem* Get();
    // Adds the input module's events each frame before they are routed.
    static std::function<void(UISystem&)> inputPump;

    // --- events of this frame (window pixels)
    void PointerMove(glm::vec2 p);
    void PointerDown(glm::vec2 p);
    void PointerUp(glm::vec2 p);
    void TypeText(std::string_view utf8);
    void PressKey(UIKey key);
    // A platform editor's whole text for the field being edited (see InputField::ReplaceText).
    void ReplaceText(std::string_view utf8, int caret);

    // A platform text editor (the browser's hidden text input, which brings up a phone's
    // on-screen keyboard) follows the edit: called with the field when an edit begins or its
    // text changes other than through the editor, and with nullptr when the edit ends.
    static std::function<void(InputField*)> onTextEdit;
    // Moves the focus as an arrow key would (the same as PressKey(UIKey::Up) and so on).
    void Navigate(NavDirection direction);
    // The mouse wheel at p (notches, positive towards the top): scrolls the view under it.
    void Scroll(glm::vec2 p, float notches);

    // --- queries
    // The top-most raycast target under p (after the last layout), or nullptr.
    Graphic* Raycast(glm::vec2 p) const;
    // The control a press at p would reach (nullptr when none or blocked).
    Selectable* ControlAt(glm::vec2 p) const;
    // Whether p is over any UI that takes the pointer.
    bool IsPointerOverUI(glm::vec2 p) const { return Raycast(p) != nullptr; }
    // Whether a press at p lands on a control, enabled or not (the game world then ignores
    // that touch: a tap on a greyed-out button is not a jump either).
    bool IsOnControl(glm::vec2 p) const;
    Selectable* Selected() const { return m_Selected.Get(); }
    // The field the platform editor follows now (nullptr when none is edited).
    InputField* Editing() const;
    void Select(Selectable* s);
    // Whether Escape was used by the UI this frame (closing a list, cancelling an edit).
    bool EscapeUsed() const { return m_EscapeUsed; }
    // Whether Escape would be used by the UI now (the game's back key then leaves it alone).
    bool WantsEscape() const;
    // Key presses of this frame reach no control (a page capturing a key to bind takes them).
    void SwallowKeys() { m_SwallowKeys = true; }
    // Whether the focus ring shows (the player has been navigating without a pointer).
    bool FocusVisible() const { return m_FocusVisible; }
    // The player is using keys or a pad: the focus shows from now on (until a pointer press),
    // and a screen without a focus gets its first focus at the next layout.
    void ShowFocus() { m_FocusVisible = true; }
    // The control focus would land on now if nothing were focused (nullptr: none).
    Selectable* FirstFocus() const;
    // Whether the focus can be on s now: active, interactable, navigable and reachable.
    bool CanFocus(const Selectable* s) const;
    // The focus ring, in window pixels round the control.
    glm::vec4 focusRingColor{1.0f, 0.82f, 0.1f, 1.0f};
    glm::vec4 focusRingInnerColor{0.12f, 0.1f, 0.16f, 1.0f};

    // --- scripted input
    // The first active, interactable button, input field or drop-down (or an entry of an open
    // drop-down list) whose entity name or label is `text`, that was drawn in the last
    // rendered frame and that a tap on its centre would reach; top-most first. Writes that
    // centre in window pixels. A control no player has seen cannot be pressed: a panel that
    // hides itself on its first frame is never found.
    // With `within`, only a control in the row that holds that text (or entity name) counts:
    // of the matching controls, the one whose closest ancestor holding it is deepest. A
    // control scrolled out of its view is scrolled into it first (and found a frame later).
    bool FindControl(const std::string& text, glm::vec2& centre, const std::string& within = {});
    // What is on screen after the last layout, in window pixels from the top-left: every
    // control a tap can reach (entity name, label, rectangle) and every drawn text (its glyphs'
    // bounds). Tools check these against the screen's safe area.
    struct Placed {
        std::string name;  // the control's entity name, or the text itself
        std::string label;
        UIRect rect;
    };
    void Describe(std::vector<Placed>& controls, std::vector<Placed>& texts) const;
    // Every graphic the last layout drew, in drawing order: its entity's path from the
    // canvas's entity ("GameHud/Coins/Icon"), its rectangle, and for a text the bounds of its
    // glyphs, cut to what its mask leaves in view (a graphic masked whole is left out). Layout
    // checks compare these (what overlaps what, what leaves the screen).
    struct Drawn {
        std::string path;
        bool text = false;
        std::string shown;               // a text's characters as laid out (cut to "…")
        std::vector<std::string> lines;  // the lines drawn: what is left after wrapping
        UIRect rect;
        UIRect bounds;  // a text's glyphs; an image's rectangle
        float alpha = 1.0f;
        float scale = 1.0f;     // the canvas's
        bool backdrop = false;  // laid out against the whole screen (scenery, dimming)
        bool blocks = false;    // takes the pointer (a dialog's blocker, not scenery)
        bool clipped = false;   // partly hidden by a mask (a row half scrolled out)
        bool control = false;   // the graphic of a control the player can use now
        float px = 0.0f;        // a text's size in window pixels, as drawn
    };
    void DescribeDrawn(std::vector<Drawn>& drawn) const;
    // Replaces the focused input field's text; false when none is focused.
    bool SetFocusedInputText(const std::string& text);
    // Moves the named slider to value (onValueChanged runs); false when there is none.
    bool SetSliderValue(const std::string& name, float value);

    // Lays every canvas out now (tests call it after changing things between frames).
    void Layout();
    // Draws into the overlay (Render does Layout + Draw).
    void Draw();

    void BeginFrame() override;
    void AfterUpdate() override;
    void Render() override;
    void OnEntityDestroyed(Entity* e) override;

private:
    struct Item {
        Graphic* graphic;
        UIRect rect;
        glm::vec4 clip;  // x1 < x0: none
        float scale;
        float alpha;
        bool blocks;
    };
    struct Control {
        Selectable* control;
        UIRect rect;
        float scale;
    };
    struct Event {
        enum class Kind { Move, Down, Up, Text, Key, Replace } kind;
        glm::vec2 position{0.0f};
        UIKey key = UIKey::Enter;
        uint32_t textBegin = 0, textEnd = 0;
        int caret = 0;
    };
    void Walk(Entity* e, const UIRect& parent, float scale, glm::vec4 clip, float alpha,
              bool interactable, bool blocks, bool canvasRoot = false, bool canvasChild = false);
    void Route(const Event& e);
    void RouteKey(UIKey key);
    void Move(NavDirection direction);
    // In navigation mode, gives a screen that has no valid focus its first focus.
    void KeepFocus();
    Button* ReachableCancel() const;
    bool Reachable(const Selectable* s) const;  // a tap on its centre would reach it
    const Control* FindControlEntry(const Selectable* s) const;
    void DrawFocusRing();
    // The scrolling view that takes over a press on `pressed` now that the pointer is at p.
    ScrollRect* DragTakeover(const Selectable& pressed, glm::vec2 p) const;
    void UpdateStates();
    void FollowEdit();

    std::vector<Canvas*> m_Canvases;
    std::vector<Item> m_Items;
    std::vector<Control> m_Controls;
    std::vector<ObjectId> m_DrawnControls;  // the controls of the last Draw
    std::vector<Dropdown*> m_Dropdowns;
    std::vector<Event> m_Events;
    std::string m_TextBuffer;
    Ref<Selectable> m_Pressed;
    Ref<Selectable> m_Hover;
    Ref<Selectable> m_Selected;
    Ref<Selectable> m_Restore;  // focused before a dialog covered it
    Ref<Dropdown> m_OpenList;
    Ref<InputField> m_Editing;  // the field the platform editor follows
    std::string m_EditorText;   // its text as the editor last had it
    bool m_EditorOpen = false;
    glm::vec2 m_Pointer{-1.0f};
    UIRect m_Screen;  // the whole screen (the canvases' safe area is inside it)
    glm::vec2 m_PressPosition{0.0f};
    bool m_PointerDown = false;
    bool m_EscapeUsed = false;
    bool m_FocusVisible = false;
    bool m_SwallowKeys = false;
    bool m_AutoFocused = false;  // the focus was given by KeepFocus, not moved by the player
};

}  // namespace qmx
