/*
 * Turns a frame's queued pointer, text and key events into calls on UI controls, then draws the
 * canvases. Layout walks the canvas trees and refills two flat lists in drawing order, graphics
 * and controls; hit tests, focus moves, script queries and drawing all read those lists, so they
 * are only as current as the last layout. AfterUpdate lays out, pumps input, routes the queue
 * event by event with a fresh layout after each, then repairs the focus and reports text editing.
 * Render lays out again, sets hover and press states and draws. Selection, press, restored focus
 * and open list persist between frames, while the lists hold raw pointers and are emptied when an
 * entity is destroyed.
 */
#include "platform/ui/UISystem.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Presentation.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Overlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace qmx {

// Called once in each AfterUpdate, before the queue is routed, so what it adds is handled in the
// same frame. UIInput.cpp sets it to PumpInput at start; while it is empty, only events queued by
// direct calls arrive.
std::function<void(UISystem&)> UISystem::inputPump;
// FollowEdit calls this with the field when an edit starts or its text changes, and with null when
// the edit ends.
std::function<void(InputField*)> UISystem::onTextEdit;

namespace {
// A clip is (min x, min y, max x, max y) in window pixels. Here the maximum lies left of the
// minimum, which HasClip reads as "no clip".
constexpr glm::vec4 k_NoClip{0, 0, -1, -1};
bool HasClip(const glm::vec4& c) {
    return c.z >= c.x;
}
// Edges count as inside, and without a clip every point passes.
bool InClip(const glm::vec4& c, glm::vec2 p) {
    return !HasClip(c) || (p.x >= c.x && p.x <= c.z && p.y >= c.y && p.y <= c.w);
}
}  // namespace

// Room for an ordinary screen up front, so that the lists, refilled several times a frame, seldom
// allocate. The numbers are not limits: the vectors grow past them.
UISystem::UISystem() {
    m_Items.reserve(256);
    m_Controls.reserve(64);
    m_DrawnControls.reserve(64);
    m_Events.reserve(32);
}
UISystem::~UISystem() = default;

// Null when no engine is current or it has no UI system; callers such as the script hooks test for
// that.
UISystem* UISystem::Get() {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<UISystem>() : nullptr;
}

// ---------------------------------------------------------------- events in

void UISystem::PointerMove(glm::vec2 p) {
    m_Events.push_back({Event::Kind::Move, p});
}
void UISystem::PointerDown(glm::vec2 p) {
    m_Events.push_back({Event::Kind::Down, p});
}
void UISystem::PointerUp(glm::vec2 p) {
    m_Events.push_back({Event::Kind::Up, p});
}
void UISystem::PressKey(UIKey key) {
    m_Events.push_back({Event::Kind::Key, {}, key});
}
// The event keeps byte offsets into the shared buffer, not a pointer, because a later append may
// move the buffer's memory. The offsets hold until AfterUpdate clears the buffer. A negative caret
// is accepted here and becomes 0 when routed.
void UISystem::ReplaceText(std::string_view utf8, int caret) {
    Event e{Event::Kind::Replace};
    e.textBegin = static_cast<uint32_t>(m_TextBuffer.size());
    m_TextBuffer.append(utf8);
    e.textEnd = static_cast<uint32_t>(m_TextBuffer.size());
    e.caret = caret;
    m_Events.push_back(e);
}
// Goes through the key queue instead of calling Move, so a slider, an edited field or an open list
// can still keep the arrow for itself. The table is indexed by the enum's value and must follow
// the order of NavDirection.
void UISystem::Navigate(NavDirection direction) {
    static constexpr UIKey k_Keys[] = {UIKey::Up, UIKey::Down, UIKey::Left, UIKey::Right};
    PressKey(k_Keys[static_cast<int>(direction)]);
}
void UISystem::TypeText(std::string_view utf8) {
    Event e{Event::Kind::Text};
    e.textBegin = static_cast<uint32_t>(m_TextBuffer.size());
    m_TextBuffer.append(utf8);
    e.textEnd = static_cast<uint32_t>(m_TextBuffer.size());
    m_Events.push_back(e);
}

// ---------------------------------------------------------------- layout

void UISystem::Layout() {
    // A phone (its shorter side under 600 CSS pixels) draws no text under 14 CSS pixels.
    const float dpi = Screen::dpiScale > 0.0f ? Screen::dpiScale : 1.0f;
    // For example, a 1080 by 2340 screen at dpiScale 3 has a shorter side of 360 CSS pixels, so
    // the minimum becomes 14 * 3 = 42 window pixels. It is set again at each layout because the
    // window may be resized.
    Text::minPixelSize = static_cast<float>(std::min(Screen::width, Screen::height)) / dpi < 600.0f
                             ? 14.0f * dpi
                             : 0.0f;
    // Emptied before the engine check, so that with no engine the queries find nothing rather than
    // stale pointers.
    m_Items.clear();
    m_Controls.clear();
    m_Dropdowns.clear();
    m_Canvases.clear();
    if (!Engine::HasCurrent()) return;
    Engine::Current().FindObjectsOfType<Canvas>(m_Canvases);
    // Nested canvases draw as part of the canvas above them.
    m_Canvases.erase(std::remove_if(m_Canvases.begin(), m_Canvases.end(),
                                    [](Canvas* c) {
                                        // The search starts at the parent, so a canvas cannot find
                                        // itself and be dropped as nested.
                                        Entity* parent = c->GetEntity()->Parent();
                                        return parent && parent->GetComponentInParent<Canvas>();
                                    }),
                     m_Canvases.end());
    // Insertion sort: stable, and no buffer to allocate (a handful of canvases).
    for (size_t i = 1; i < m_Canvases.size(); ++i)
        for (size_t j = i; j > 0 && m_Canvases[j]->sortOrder < m_Canvases[j - 1]->sortOrder; --j)
            std::swap(m_Canvases[j], m_Canvases[j - 1]);
    glm::vec2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    m_Screen = UIRect{{0.0f, 0.0f}, screen};
    const Screen::Insets& in = Screen::safeInsets;
    // Negative insets count as 0.
    UIRect safe{{std::max(0.0f, in.left), std::max(0.0f, in.top)},
                {screen.x - std::max(0.0f, in.right), screen.y - std::max(0.0f, in.bottom)}};
    // Insets that leave no area at all, as a very small window may give, are ignored and the whole
    // screen is used.
    if (safe.max.x <= safe.min.x || safe.max.y <= safe.min.y) safe = m_Screen;
    // The scale comes from the inset area, not the full screen, so a layout made for the reference
    // size fits between the insets. Later canvases append later and so lie on top.
    for (Canvas* c : m_Canvases)
        Walk(c->GetEntity(), safe, c->ScaleFor(safe.Size()), k_NoClip, 1.0f, true, true, true);
    // Found anew from the dropdowns' own state at each layout, so a list that was closed elsewhere
    // is forgotten here.
    m_OpenList = nullptr;
    for (Dropdown* d : m_Dropdowns)
        if (d->IsExpanded()) {
            if (m_OpenList) m_OpenList->Hide();  // one list open at a time: the latest
            m_OpenList = d;
        }
    if (Dropdown* d = m_OpenList.Get()) d->LayoutList(screen);
}

// Visits the tree depth first, adding an entity's own controls and graphics before its children's,
// so children lie over their parent and later siblings over earlier ones. Clip, alpha and the
// group flags are passed by value: a change made here reaches the entity's subtree but not its
// siblings.
void UISystem::Walk(Entity* e, const UIRect& parent, float scale, glm::vec4 clip, float alpha,
                    bool interactable, bool blocks, bool canvasRoot, bool canvasChild) {
    // Leaves out the whole subtree, so nothing below a hidden entity can be drawn, hit or focused.
    if (!e->ActiveInHierarchy() || e->IsDestroyRequested()) return;
    UIRect r = parent;
    // An entity without a RectTransform fills its parent's rectangle; its local scale then affects
    // only the scale handed on, not the rectangle.
    if (auto* rt = e->GetComponent<RectTransform>()) {
        // PortraitRect replaces the normal rectangle only while the screen is taller than wide; a
        // square screen counts as landscape.
        const PortraitRect* upright =
            Screen::height > Screen::width ? e->GetComponent<PortraitRect>() : nullptr;
        // ignoreSafeArea works only for direct children of a top-level canvas, such as full-screen
        // backgrounds; deeper down the flag has no effect on the rectangle.
        const UIRect& within = canvasChild && rt->ignoreSafeArea ? m_Screen : parent;
        r = upright ? upright->Compute(within, scale) : rt->Compute(within, scale);
        glm::vec3 ls = e->LocalScale();
        if (ls.x != 1.0f || ls.y != 1.0f) {
            // Scaling keeps the pivot in place: x from 100 to 300 with pivot 0.5 and scale 2 has
            // its pivot at 200 and becomes 0 to 400.
            glm::vec2 pivot = r.min + r.Size() * (upright ? upright->pivot : rt->pivot);
            r.min = pivot + (r.min - pivot) * glm::vec2(ls);
            r.max = pivot + (r.max - pivot) * glm::vec2(ls);
        }
        rt->SetLayout(r, scale * ls.y);
    }
    // One number has to serve for sizes such as text, and the vertical scale is the one used; a
    // horizontal stretch widens rectangles only.
    float childScale = scale * e->LocalScale().y;
    // Groups combine downwards: two nested alphas of 0.5 give 0.25, and an inner group cannot
    // switch back on what an outer one switched off.
    if (auto* g = e->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
        alpha *= g->alpha;
        interactable = interactable && g->interactable;
        blocks = blocks && g->blocksRaycasts;
    }
    // Controls are handled in a loop of their own, ahead of the graphics, so each has its group
    // state, and an input field has been refreshed, before the entity's graphics are listed.
    for (const auto& owned : e->Components()) {
        Component* c = owned.get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* s = KindCast<Selectable>(c)) {
            s->SetGroupsAllow(interactable);
            if (auto* f = KindCast<InputField>(s)) f->Refresh();
            if (auto* d = KindCast<Dropdown>(s)) m_Dropdowns.push_back(d);
            m_Controls.push_back({s, r, childScale});
        }
    }
    // These items take the clip as it was before this entity's own RectMask is applied below: a
    // mask cuts its children, not its own background.
    for (const auto& owned : e->Components()) {
        Component* c = owned.get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* g = KindCast<Graphic>(c))
            m_Items.push_back({g, r, clip, childScale, alpha, blocks});
    }
    if (auto* m = e->GetComponent<RectMask>(); m && m->IsActiveAndEnabled()) {
        // Nested masks intersect by taking the larger minimum and the smaller maximum: x 0 to 100
        // inside 40 to 200 leaves 40 to 100.
        glm::vec4 own{r.min.x, r.min.y, r.max.x, r.max.y};
        clip = HasClip(clip) ? glm::vec4(std::max(clip.x, own.x), std::max(clip.y, own.y),
                                         std::min(clip.z, own.z), std::min(clip.w, own.w))
                             : own;
    }
    // Arranging comes before the walk into the children, so that whatever it sets on them counts
    // in this same pass instead of a frame late.
    if (auto* column = e->GetComponent<VerticalLayoutGroup>();
        column && column->IsActiveAndEnabled())
        column->Arrange();
    if (auto* view = e->GetComponent<ScrollRect>(); view && view->IsActiveAndEnabled())
        view->Arrange();
    for (size_t i = 0; i < e->ChildCount(); ++i)
        Walk(e->Child(i), r, childScale, clip, alpha, interactable, blocks, false, canvasRoot);
}

// ---------------------------------------------------------------- queries

Graphic* UISystem::Raycast(glm::vec2 p) const {
    // Goes backwards because the last item drawn is on top. A graphic that does not take presses
    // lets them through to the one behind it; Text starts out that way, so a label does not cover
    // its button.
    for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
        if (!it->blocks || !it->graphic->raycastTarget) continue;
        if (it->rect.Contains(p) && InClip(it->clip, p)) return it->graphic;
    }
    return nullptr;
}

// Climbs from the top-most graphic to the nearest active control. If that control cannot be used
// the answer is null: the search goes neither to its ancestors nor to anything behind, so a press
// on a disabled button does not act on the panel around it.
Selectable* UISystem::ControlAt(glm::vec2 p) const {
    Graphic* g = Raycast(p);
    if (!g) return nullptr;
    for (Entity* e = g->GetEntity(); e; e = e->Parent()) {
        for (const auto& owned : e->Components())
            if (auto* s = KindCast<Selectable>(owned.get()); s && s->IsActiveAndEnabled())
                return s->IsInteractable() ? s : nullptr;
    }
    return nullptr;
}

// Same climb as ControlAt, but a control that cannot be used counts too: a touch on a disabled
// button is still the UI's and must not reach the game world.
bool UISystem::IsOnControl(glm::vec2 p) const {
    Graphic* g = Raycast(p);
    for (Entity* e = g ? g->GetEntity() : nullptr; e; e = e->Parent())
        for (const auto& owned : e->Components())
            if (auto* s = KindCast<Selectable>(owned.get()); s && s->IsActiveAndEnabled())
                return true;
    return false;
}

// The new selection is stored before the callbacks run, so both of them already see it in
// Selected(). Selecting the same control again does nothing, and null clears the selection.
void UISystem::Select(Selectable* s) {
    Selectable* old = m_Selected.Get();
    if (old == s) return;
    m_Selected = s;
    if (old) old->OnDeselect();
    if (s) s->OnSelect();
}

// The returned pointer is into m_Controls and is valid only until the next Layout refills that
// list.
const UISystem::Control* UISystem::FindControlEntry(const Selectable* s) const {
    for (const Control& c : m_Controls)
        if (c.control == s) return &c;
    return nullptr;
}

// Tests the centre point alone: a control counts as out of reach when a panel covers its centre, a
// mask cuts it off, or the last layout did not list it.
bool UISystem::Reachable(const Selectable* s) const {
    const Control* c = s ? FindControlEntry(s) : nullptr;
    return c && ControlAt(c->rect.Center()) == s;
}

bool UISystem::CanFocus(const Selectable* s) const {
    return s && s->IsActiveAndEnabled() && s->IsInteractable() && s->navigable && Reachable(s);
}

InputField* UISystem::Editing() const {
    return m_Editing.Get();
}

// Three choices in turn: the control that had the focus before it was covered or hidden, then an
// autoFocus control, then the first in reading order. Null when nothing can take the focus.
Selectable* UISystem::FirstFocus() const {
    if (Selectable* r = m_Restore.Get(); CanFocus(r)) return r;
    Selectable* chosen = nullptr;
    for (const Control& c : m_Controls)  // the last drawn is the top-most
        if (c.control->autoFocus && CanFocus(c.control)) chosen = c.control;
    if (chosen) return chosen;
    std::vector<UIRect> rects;
    std::vector<Selectable*> controls;
    for (const Control& c : m_Controls)
        if (CanFocus(c.control)) {
            rects.push_back(c.rect);
            controls.push_back(c.control);
        }
    int i = FirstInReadingOrder(rects);
    return i >= 0 ? controls[i] : nullptr;
}

// Searches from the top down, so with one panel over another Escape goes to the upper panel's
// cancel button. One whose centre is covered is passed over.
Button* UISystem::ReachableCancel() const {
    for (auto it = m_Controls.rbegin(); it != m_Controls.rend(); ++it)
        if (auto* b = dynamic_cast<Button*>(it->control);
            b && b->cancel && b->IsActiveAndEnabled() && b->IsInteractable() &&
            ControlAt(it->rect.Center()) == b)
            return b;
    return nullptr;
}

// Tells in advance, without acting, whether the UI has a use for Escape, checking an open list, a
// control that takes typing and a cancel button in the order RouteKey tries them.
bool UISystem::WantsEscape() const {
    if (Dropdown* d = m_OpenList.Get(); d && d->IsExpanded()) return true;
    if (Selectable* s = m_Selected.Get(); s && s->IsActiveAndEnabled() && s->WantsKeyboard())
        return true;
    return ReachableCancel() != nullptr;
}

void UISystem::Move(NavDirection direction) {
    m_FocusVisible = true;
    Selectable* current = m_Selected.Get();
    // When the present selection cannot hold the focus, the first arrow only places it and does
    // not also step onwards. A control that is covered but still active is remembered for
    // FirstFocus to return to.
    if (!CanFocus(current)) {
        if (current && current->IsActiveAndEnabled()) m_Restore = current;
        Select(FirstFocus());
        return;
    }
    // Cannot be null: CanFocus passed above, and it requires an entry in this list.
    const Control* from = FindControlEntry(current);
    std::vector<UIRect> rects;
    std::vector<Selectable*> controls;
    for (const Control& c : m_Controls)
        if (c.control != current && CanFocus(c.control)) {
            rects.push_back(c.rect);
            controls.push_back(c.control);
        }
    int i = NextInDirection(from->rect, direction, rects);
    // With no neighbour on that side the focus stays where it is.
    if (i >= 0) Select(controls[i]);
    // The player has now steered the focus, so KeepFocus will no longer move it to an autoFocus
    // control.
    m_AutoFocused = false;
}

// Runs after the frame's events and mends the focus only while it is showing, so a player using
// the pointer gets no focus ring.
void UISystem::KeepFocus() {
    if (!m_FocusVisible) return;
    Selectable* current = m_Selected.Get();
    // A focus the player did not choose moves to an autoFocus control that became ready
    // later ("Run!" once the run can start).
    if (CanFocus(current) && !(m_AutoFocused && !current->autoFocus)) return;
    // Reached only when the focus was placed automatically on a control that is not autoFocus
    // itself. Until such a control is ready, the focus stays put.
    if (CanFocus(current)) {
        for (const Control& c : m_Controls)
            if (c.control->autoFocus && CanFocus(c.control)) {
                Select(c.control);
                return;
            }
        return;
    }
    // An edited field keeps its focus even when a layout change hides its centre.
    if (current && current->IsActiveAndEnabled() && current->WantsKeyboard()) return;
    // Read before the next line may replace it. Say a panel covers button A: A goes to m_Restore
    // and the panel's button gets the focus. When the panel closes, AfterUpdate clears the
    // selection, m_Restore is still A, and FirstFocus returns A, which then does not count as
    // placed automatically.
    Selectable* restore = m_Restore.Get();
    if (current && current->IsActiveAndEnabled()) m_Restore = current;
    if (Selectable* first = FirstFocus()) {
        Select(first);
        m_AutoFocused = first != restore;  // a restored focus was the player's choice
    }
}

namespace {
// Whether this entity or one below it is named `text` or shows it.
bool Holds(const Entity* e, const std::string& text) {
    if (e->name == text) return true;
    if (auto* t = e->GetComponent<Text>(); t && t->text == text) return true;
    // Hidden children are skipped, so a row does not match by a label it is not showing.
    for (const Entity* child : e->Children())
        if (child->ActiveSelf() && Holds(child, text)) return true;
    return false;
}
// How deep the closest ancestor of `e` (itself included) that holds `within` is; -1 when none.
// The control of a row is the one whose row itself holds the row's name: the deepest.
int RowDepth(const Entity* e, const std::string& within) {
    // With canvas 0, list 1, row 2 and button 3, a button in the row named "Gold" gets 2. A button
    // in another row finds the name only from the list upwards and gets 1, so the first one wins.
    int depth = 0;
    for (const Entity* a = e->Parent(); a; a = a->Parent()) ++depth;
    for (; e; e = e->Parent(), --depth)
        if (Holds(e, within)) return depth;
    return -1;
}
}  // namespace

// Gives the centre in window pixels from the top-left. Items of an open list are tried first,
// unless `within` is given. Without `within` the top-most reachable match wins at once; with it
// every match is compared and the one in the deepest row is taken.
bool UISystem::FindControl(const std::string& text, glm::vec2& centre, const std::string& within) {
    Layout();  // scripts ask between frames, when a scene change may have emptied the lists
    if (within.empty())
        if (Dropdown* d = m_OpenList.Get())
            for (size_t i = 0; i < d->VisibleItemCount(); ++i)
                if (d->options[i] == text) {
                    centre = d->ItemRect(i).Center();
                    return true;
                }
    const Control* best = nullptr;
    int bestDepth = -1;
    for (auto it = m_Controls.rbegin(); it != m_Controls.rend(); ++it) {
        Selectable* c = it->control;
        if (!c->IsActiveAndEnabled() || !c->IsInteractable()) continue;
        // Only kinds that answer a tap qualify; sliders are reached by SetSliderValue instead.
        if (!KindCast<Button>(c) && !KindCast<InputField>(c) && !KindCast<Dropdown>(c) &&
            !KindCast<Toggle>(c))
            continue;
        // Ids are compared rather than pointers, since the list dates from the last Draw and a
        // control may have been destroyed since.
        if (std::find(m_DrawnControls.begin(), m_DrawnControls.end(), c->Id()) ==
            m_DrawnControls.end())
            continue;  // not seen yet
        bool match = c->GetEntity()->name == text;
        if (!match)
            if (Text* label = c->GetEntity()->GetComponentInChildren<Text>())
                match = label->text == text;
        if (!match) continue;
        // Without `within` every match has depth 0, so the first unreachable one is kept and can
        // be scrolled into view below.
        int depth = within.empty() ? 0 : RowDepth(c->GetEntity(), within);
        if (depth < 0) continue;
        bool reachable = ControlAt(it->rect.Center()) == c;
        if (within.empty() && reachable) {
            centre = it->rect.Center();
            return true;
        }
        if (depth > bestDepth) {  // top-most first among equals
            best = &*it;
            bestDepth = depth;
        }
    }
    if (!best) return false;
    // With `within` the loop does not return early, so the winner's reachability is tested here.
    if (ControlAt(best->rect.Center()) == best->control) {
        centre = best->rect.Center();
        return true;
    }
    // Scrolled out of view: bring it in, so that the next try (next frame, once it has been
    // drawn there) can tap it.
    if (auto* view = best->control->GetEntity()->GetComponentInParent<ScrollRect>())
        view->ScrollIntoView(best->rect);
    return false;
}

// Reads the lists as they are; a caller that needs the present state calls Layout first, as
// LayoutProbe does. A control is listed only if a press on its centre would reach it.
void UISystem::Describe(std::vector<Placed>& controls, std::vector<Placed>& texts) const {
    controls.clear();
    texts.clear();
    for (const Control& c : m_Controls) {
        Selectable* s = c.control;
        if (!s->IsActiveAndEnabled() || !s->IsInteractable() || ControlAt(c.rect.Center()) != s)
            continue;
        Text* label = s->GetEntity()->GetComponentInChildren<Text>();
        controls.push_back({s->GetEntity()->name, label ? label->text : std::string(), c.rect});
    }
    for (const Item& i : m_Items) {
        auto* t = dynamic_cast<Text*>(i.graphic);
        // Texts too faint to see are left out: a group alpha of 0.1 and a colour alpha of 0.05
        // multiply to 0.005, under the limit.
        if (!t || t->text.empty() || i.alpha * t->color.a < 0.01f) continue;
        UIRect b = t->TextBounds();
        // The string comes first and the entity's name second, the reverse of the controls above.
        // A text without laid-out bounds reports its whole rectangle.
        texts.push_back({t->text, t->GetEntity()->name, b.Size().x > 0.0f ? b : i.rect});
    }
}

// Names the scroll view that should take over a press once the pointer has moved vertically by
// more than its threshold; with 10, a move of 10 is still a press and 11 is a drag. Scroll views
// and sliders keep their own drags.
ScrollRect* UISystem::DragTakeover(const Selectable& pressed, glm::vec2 p) const {
    if (dynamic_cast<const ScrollRect*>(&pressed) || dynamic_cast<const Slider*>(&pressed))
        return nullptr;
    Entity* parent = pressed.GetEntity()->Parent();
    ScrollRect* view = parent ? parent->GetComponentInParent<ScrollRect>() : nullptr;
    if (!view || !view->IsActiveAndEnabled()) return nullptr;
    return std::abs(p.y - m_PressPosition.y) > view->dragThreshold ? view : nullptr;
}

// Acts at once on the last layout's lists instead of joining the queue. The wheel goes to the
// nearest scroll view at or above the top-most graphic under the pointer.
void UISystem::Scroll(glm::vec2 p, float notches) {
    Graphic* g = Raycast(p);
    ScrollRect* view = g ? g->GetEntity()->GetComponentInParent<ScrollRect>() : nullptr;
    if (view && view->IsActiveAndEnabled()) view->Wheel(notches);
}

// Writes one record per listed graphic, in drawing order, leaving out empty texts and whatever a
// clip hides completely.
void UISystem::DescribeDrawn(std::vector<Drawn>& drawn) const {
    drawn.clear();
    for (const Item& i : m_Items) {
        Drawn d;
        // Built from the graphic upwards and ending with the nearest canvas, giving a path such as
        // "Menu/Panel/Play".
        for (const Entity* e = i.graphic->GetEntity(); e; e = e->Parent()) {
            d.path = d.path.empty() ? e->name : e->name + "/" + d.path;
            if (e->GetComponent<Canvas>()) break;
        }
        d.rect = d.bounds = i.rect;
        if (HasClip(i.clip)) {
            // What a mask hides is not seen: a row scrolled out of its list is left out, one
            // half in view counts with its visible part.
            const glm::vec2 lo{i.clip.x, i.clip.y}, hi{i.clip.z, i.clip.w};
            if (i.rect.max.x <= lo.x || i.rect.max.y <= lo.y || i.rect.min.x >= hi.x ||
                i.rect.min.y >= hi.y)
                continue;
            // A row at y 90 to 130 in a clip that ends at 110 is reported as 90 to 110 and marked
            // clipped.
            d.rect.min = glm::max(i.rect.min, lo);
            d.rect.max = glm::min(i.rect.max, hi);
            d.bounds = d.rect;
            d.clipped = d.rect.min != i.rect.min || d.rect.max != i.rect.max;
        }
        d.alpha = i.alpha * i.graphic->color.a;
        d.scale = i.scale;
        d.blocks = i.graphic->raycastTarget;
        if (auto* c = i.graphic->GetEntity()->GetComponent<Selectable>())
            d.control = c->IsActiveAndEnabled() && c->IsInteractable();
        if (auto* r = i.graphic->GetEntity()->GetComponent<RectTransform>())
            d.backdrop = r->ignoreSafeArea;
        if (auto* t = dynamic_cast<Text*>(i.graphic)) {
            if (t->text.empty()) continue;
            d.text = true;
            // The line offsets belong to the shown string, which may be the shortened one, so the
            // lines are cut from this and not from `text`.
            d.shown = t->ShownText();
            d.px = t->PixelSize();
            // A line dropped below the box, or a word broken across two, shows here.
            for (const TextLine& l : t->Lines())
                d.lines.push_back(d.shown.substr(l.begin, l.end - l.begin));
            UIRect b = t->TextBounds();
            if (HasClip(i.clip)) {
                b.min = glm::max(b.min, glm::vec2(i.clip.x, i.clip.y));
                b.max = glm::min(b.max, glm::vec2(i.clip.z, i.clip.w));
            }
            // When no part of the glyph box remains in view, the bounds stay at the visible
            // rectangle set above.
            if (b.Size().x > 0.0f && b.Size().y > 0.0f) d.bounds = b;
        }
        drawn.push_back(std::move(d));
    }
}

bool UISystem::SetFocusedInputText(const std::string& text) {
    auto* field = KindCast<InputField>(m_Selected.Get());
    if (!field || !field->IsFocused()) return false;
    field->SetText(text);
    return true;
}

// Unlike FindControl this does not ask that the slider be reachable: one that is covered or
// scrolled away is set too. The first of that name in drawing order is used.
bool UISystem::SetSliderValue(const std::string& name, float value) {
    Layout();
    for (const Control& c : m_Controls)
        if (auto* s = KindCast<Slider>(c.control);
            s && s->GetEntity()->name == name && s->IsActiveAndEnabled() && s->IsInteractable()) {
            s->SetValue(value);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- routing

void UISystem::Route(const Event& e) {
    PointerEvent pe{e.position, m_PressPosition};
    switch (e.kind) {
        case Event::Kind::Move:
            m_Pointer = e.position;
            if (Selectable* p = m_Pressed.Get()) {
                // A press on a control inside a scrolling view becomes the view's drag once
                // the finger has clearly moved: that control is then not clicked.
                if (ScrollRect* view = DragTakeover(*p, e.position)) {
                    // The pressed control gets its release without a click. The view then takes
                    // over the press and receives this same move, counted from where the finger
                    // went down, so the distance covered before the takeover is not lost.
                    p->OnPointerUp(pe);
                    m_Pressed = view;
                    view->BeginDrag(m_PressPosition);
                    p = view;
                }
                p->OnDrag(pe);
            }
            break;
        case Event::Kind::Down: {
            m_Pointer = m_PressPosition = e.position;
            // `pe` was built with the position of the previous press and has to be brought up to
            // date.
            pe.pressPosition = e.position;
            m_PointerDown = true;
            m_FocusVisible = false;
            // Left null when the open list takes the press, so the matching release finds nothing
            // to click.
            m_Pressed = nullptr;
            if (Dropdown* d = m_OpenList.Get(); d && d->IsExpanded()) {
                // An open list takes the press whatever it hits; the release then does nothing.
                d->PressList(e.position);
                m_OpenList = nullptr;
                break;
            }
            Selectable* target = ControlAt(e.position);
            // A press away from any usable control selects null, which takes the selection from a
            // field being edited.
            Select(target);
            if (target) {
                m_Pressed = target;
                target->OnPointerDown(pe);
            }
            break;
        }
        case Event::Kind::Up:
            m_Pointer = e.position;
            m_PointerDown = false;
            if (Selectable* p = m_Pressed.Get()) {
                // Cleared before the callbacks, so that whatever they do finds no press pending.
                m_Pressed = nullptr;
                p->OnPointerUp(pe);
                // A click needs the release to land on the control that was pressed; sliding off
                // before letting go cancels it.
                if (ControlAt(e.position) == p) p->OnPointerClick(pe);
            }
            break;
        case Event::Kind::Text:
            if (Selectable* s = m_Selected.Get(); s && s->WantsKeyboard())
                s->OnText(
                    std::string_view(m_TextBuffer).substr(e.textBegin, e.textEnd - e.textBegin));
            break;
        case Event::Kind::Replace:
            if (auto* f = dynamic_cast<InputField*>(m_Selected.Get()); f && f->IsFocused()) {
                std::string_view t =
                    std::string_view(m_TextBuffer).substr(e.textBegin, e.textEnd - e.textBegin);
                f->ReplaceText(t, static_cast<size_t>(std::max(0, e.caret)));
                // Records the text as already known to the outside editor, so FollowEdit does not
                // send it back. If the field kept something different, the two differ and the
                // editor is told.
                if (f == m_Editing.Get()) m_EditorText.assign(t);
            }
            break;
        case Event::Kind::Key:
            // The flag drops keys only; pointer and text events still go through. BeginFrame
            // clears it.
            if (!m_SwallowKeys) RouteKey(e.key);
            break;
    }
    // A callback may have opened a list or changed the screen: keep the hit lists current.
    Layout();
}

// Escape and Enter go to an open list before the selected control. Arrows go to a control that
// uses them itself and otherwise move the focus.
void UISystem::RouteKey(UIKey key) {
    Selectable* s = m_Selected.Get();
    if (s && !s->IsActiveAndEnabled()) s = nullptr;
    Dropdown* open = m_OpenList.Get();
    if (open && !open->IsExpanded()) open = nullptr;
    bool arrow =
        key == UIKey::Up || key == UIKey::Down || key == UIKey::Left || key == UIKey::Right;
    // One press undoes one layer: it closes the list, or else cancels in the selected control, or
    // else clicks the cancel button. If none applies, m_EscapeUsed stays false.
    if (key == UIKey::Escape) {
        if (open) {
            open->Hide();
            m_EscapeUsed = true;
        } else if (s && s->OnCancel()) {
            m_EscapeUsed = true;
        } else if (Button* b = ReachableCancel()) {
            b->Click();
            m_EscapeUsed = true;
        }
        return;
    }
    if (key == UIKey::Enter) {
        if (open) {
            open->OnSubmit();
        } else if (s && s->IsInteractable() && (s->WantsKeyboard() || Reachable(s))) {
            // A field that takes typing receives Enter even when its centre is covered; any other
            // control must be reachable.
            s->OnSubmit();
        } else if (Selectable* first = FirstFocus(); first && first->autoFocus) {
            // A screen's default control takes Enter at once, as a desktop dialog's does.
            m_FocusVisible = true;
            Select(first);
            first->OnSubmit();
        } else {
            // Nothing to activate: show where the focus is instead.
            Move(NavDirection::Down);
        }
        return;
    }
    // Backspace, Delete, Home, End and Tab go to the selected control and are dropped without one.
    if (!arrow) {
        if (s) s->OnKey(key);
        return;
    }
    bool horizontal = key == UIKey::Left || key == UIKey::Right;
    // The focused control keeps the arrows it uses itself.
    bool own = false;
    if (open && s == open && !horizontal) own = true;
    // Left and right stay with a field that takes typing, while up and down still leave it.
    if (s && s->WantsKeyboard() && horizontal) own = true;
    if (auto* slider = dynamic_cast<Slider*>(s); slider && CanFocus(slider)) {
        bool sliderHorizontal = slider->direction == SliderDirection::LeftToRight ||
                                slider->direction == SliderDirection::RightToLeft;
        // A slider keeps the arrows along its own axis: on a horizontal one left and right go to
        // the slider, and up and down move the focus.
        own = horizontal == sliderHorizontal;
    }
    if (own) {
        s->OnKey(key);
        return;
    }
    static constexpr NavDirection k_Directions[] = {NavDirection::Up, NavDirection::Down,
                                                    NavDirection::Left, NavDirection::Right};
    int index = key == UIKey::Up ? 0 : key == UIKey::Down ? 1 : key == UIKey::Left ? 2 : 3;
    Move(k_Directions[index]);
}

void UISystem::UpdateStates() {
    Selectable* pressed = m_Pressed.Get();
    Selectable* under = ControlAt(m_Pointer);
    // During a press only the pressed control can count as hovered. Dragging from button A onto
    // button B highlights neither, and A lights up again when the pointer returns.
    Selectable* hover = pressed ? (under == pressed ? pressed : nullptr) : under;
    m_Hover = hover;
    for (const Control& c : m_Controls)
        c.control->SetStates(c.control == hover, c.control == pressed && under == pressed,
                             c.control == m_Selected.Get());
}

// ---------------------------------------------------------------- frame

void UISystem::BeginFrame() {
    m_EscapeUsed = false;
    m_SwallowKeys = false;
}

// The order matters: layout first, so the pump's direct calls test against this frame's positions;
// then routing; then focus repair; and the editing report last, so it sees the final selection.
void UISystem::AfterUpdate() {
    // Only simulated (a replay check): no screen to lay out for, no pointer on it.
    if (Presentation::enabled()) Layout();
    if (inputPump) inputPump(*this);
    for (size_t i = 0; i < m_Events.size(); ++i) Route(m_Events[i]);
    m_Events.clear();
    // The events hold offsets into this buffer, so it is emptied only once all of them have been
    // routed.
    m_TextBuffer.clear();
    // A control that went inactive loses the selection here, which lets KeepFocus return to the
    // remembered one.
    if (Selectable* s = m_Selected.Get(); s && !s->IsActiveAndEnabled()) Select(nullptr);
    KeepFocus();
    FollowEdit();
}

void UISystem::FollowEdit() {
    auto* field = dynamic_cast<InputField*>(m_Selected.Get());
    // A field that is selected but not being edited counts as no field, so the end of an edit is
    // reported even while the selection stays.
    if (field && !field->IsFocused()) field = nullptr;
    // The field may have been destroyed while edited: m_EditorOpen still knows to close.
    if (field == m_Editing.Get() && (field ? field->text == m_EditorText : !m_EditorOpen)) return;
    m_Editing = field;
    m_EditorOpen = field != nullptr;
    // Keeps the text as last reported; comparing it with the field's each frame is how a change
    // made by code is noticed too.
    m_EditorText = field ? field->text : std::string();
    if (onTextEdit) onTextEdit(field);
}

// Lays out again because things may have changed since AfterUpdate; the states and the drawing
// both depend on the new lists.
void UISystem::Render() {
    Layout();
    UpdateStates();
    Draw();
}

void UISystem::Draw() {
    // Unscaled time keeps the controls' visual changes running while game time is slowed or
    // stopped.
    float dt = Time::unscaledDeltaTime;
    m_DrawnControls.clear();
    for (const Control& c : m_Controls) {
        c.control->UpdateVisual(dt);
        m_DrawnControls.push_back(c.control->Id());
    }
    glm::vec4 current = k_NoClip;
    bool pushed = false;
    for (const Item& item : m_Items) {
        // The clip is changed only where it differs from the previous item's, so the rows of one
        // list share a single push. At most one is pushed at a time, since Walk has already
        // intersected nested masks.
        if (item.clip != current) {
            if (pushed) Overlay::PopClip();
            pushed = HasClip(item.clip);
            if (pushed) Overlay::PushClip(item.clip);
            current = item.clip;
        }
        item.graphic->Draw({item.rect, item.scale, glm::vec4(1.0f, 1.0f, 1.0f, item.alpha)});
    }
    if (pushed) Overlay::PopClip();
    // The caret, the focus ring and the open list come after all items and outside any item's
    // clip, with the list on top.
    if (auto* field = KindCast<InputField>(m_Selected.Get()); field && field->CaretVisible()) {
        UIRect c = field->CaretRect();
        Overlay::Rect(c.min, c.max, field->caretColor);
    }
    DrawFocusRing();
    if (Dropdown* d = m_OpenList.Get()) d->DrawList(m_Pointer);
}

void UISystem::DrawFocusRing() {
    if (!m_FocusVisible) return;
    Selectable* s = m_Selected.Get();
    const Control* c = CanFocus(s) ? FindControlEntry(s) : nullptr;
    if (!c) return;
    // A bright band with a dark line inside it, so it shows on light and dark screens alike.
    float scale = std::max(c->scale, 0.5f);
    float gap = 3.0f * scale, band = 5.0f * scale, line = 2.0f * scale;
    // The side strips run between the top and bottom ones, so a translucent colour is not laid
    // twice at the corners.
    auto frame = [](glm::vec2 a, glm::vec2 b, float w, glm::vec4 color) {
        Overlay::Rect(a, {b.x, a.y + w}, color);
        Overlay::Rect({a.x, b.y - w}, b, color);
        Overlay::Rect({a.x, a.y + w}, {a.x + w, b.y - w}, color);
        Overlay::Rect({b.x - w, a.y + w}, {b.x, b.y - w}, color);
    };
    glm::vec2 inner0 = c->rect.min - glm::vec2(gap), inner1 = c->rect.max + glm::vec2(gap);
    frame(inner0 - glm::vec2(band), inner1 + glm::vec2(band), band, focusRingColor);
    frame(inner0, inner1, line, focusRingInnerColor);
}

// Until the next layout hit tests return null and nothing can take the focus. m_DrawnControls may
// stay, as it holds ids.
void UISystem::OnEntityDestroyed(Entity*) {
    // The lists hold raw pointers: drop them until the next layout.
    m_Items.clear();
    m_Controls.clear();
    m_Dropdowns.clear();
    m_Canvases.clear();
}

}  // namespace qmx
