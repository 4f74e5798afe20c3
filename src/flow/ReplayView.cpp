/*
 * Builds the run screen's replay extras as entities under one root, so that removing the root
 * removes them together. Show creates them and keeps references to the parts that change later,
 * Update switches the badge once when the run is over, and Hide tears everything down. The speed
 * button works directly on FixedStepClock, while closing and watching are left to the callbacks
 * passed in. The "Watch replay" button stands apart: it belongs to the screen it is added to and
 * Hide does not touch it.
 */
#include "flow/ReplayView.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/FixedStepClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/SeedCode.h"

namespace qmx {
namespace {

const glm::vec4 k_Ink(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 k_Panel(0.05f, 0.10f, 0.16f, 0.72f);
const glm::vec4 k_Badge(0.85f, 0.18f, 0.22f, 0.95f);

// Canvas units, y down: `anchor` is both anchors and the pivot.
Entity* Box(Entity* parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
    Entity* e = Engine::Current().CreateEntity(name, parent);
    auto* r = e->AddComponent<RectTransform>();
    // With {1, 1} and position {-16, -12}, the box's bottom right corner sits 16 left of and 12
    // above its parent's.
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->sizeDelta = size;
    r->anchoredPosition = pos;
    return e;
}

Text* Label(Entity* e, const std::string& value, float size) {
    auto* t = e->AddComponent<Text>();
    t->text = value;
    t->fontSize = size;
    t->color = k_Ink;
    t->font = "bold";
    t->alignment = TextAnchor::MiddleCenter;
    t->padding = 10.0f;  // off the box's sides, however far bigger text grows it
    t->shadowColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f);
    return t;
}

void Fill(Entity* e, glm::vec4 color) {
    auto* image = e->AddComponent<UIImage>();
    image->color = color;
    image->cornerRadius = 14.0f;
}

// Image, text and button share one entity, which is why the speed listener can find its label on
// the button itself. Positions count from the bottom right corner.
Entity* MakeButton(Entity* parent, const char* name, const std::string& label, glm::vec2 pos,
                   std::function<void()> onClick) {
    Entity* e = Box(parent, name, {1.0f, 1.0f}, {150.0f, 60.0f}, pos);
    Fill(e, k_Panel);
    Label(e, label, 28.0f);
    e->AddComponent<Button>()->AddListener(std::move(onClick));
    return e;
}

std::string SpeedLabel() {
    std::string s = std::to_string(FixedStepClock::speed());
    s.append("x");
    return s;
}

}  // namespace

void ReplayView::Show(Entity* hud, int32_t seed, bool watching, std::function<void()> onClose) {
    // Clears an earlier view first, so repeated calls never stack two; with a null hud this leaves
    // nothing shown.
    Hide();
    if (!hud) return;
    Entity* root = Engine::Current().CreateEntity("ReplayView", hud);
    root->AddComponent<RectTransform>()->Stretch();
    m_Root = root;
    m_ShownOver = false;
    // The track's code, bottom left, out of the way of the thumbs.
    std::string code = SeedCode::FromSeed(seed);
    if (!code.empty()) {
        Entity* tag = Box(root, "SeedCode", {0.0f, 1.0f}, {270.0f, 40.0f}, {20.0f, -20.0f});
        Fill(tag, k_Panel);
        std::string text("Track ");
        text.append(code);
        Label(tag, text, 24.0f);
    }
    // Without watching, the badge and speed references stay empty, and Update then changes no
    // text.
    if (!watching) return;
    // Below both of the HUD's columns, which on a phone reach across the top of the screen.
    Entity* badge = Box(root, "ReplayBadge", {0.5f, 0.0f}, {220.0f, 52.0f}, {0.0f, 250.0f});
    Fill(badge, k_Badge);
    Label(badge, "Replay", 30.0f);
    m_Badge = badge;
    // The listener holds this object's pointer, so the ReplayView must live as long as the button.
    // Close covers 12 to 72 units above the bottom edge, and this button starts at 84.
    Entity* speed = MakeButton(root, "ReplaySpeed", SpeedLabel(), {-16.0f, -84.0f}, [this] {
        // Steps through 1, 2, 4 and back to 1.
        const int next = FixedStepClock::speed() >= 4 ? 1 : FixedStepClock::speed() * 2;
        FixedStepClock::SetSpeed(next);
        if (Entity* s = m_Speed.Get())
            if (Text* t = s->GetComponent<Text>()) t->text = SpeedLabel();
    });
    m_Speed = speed;
    MakeButton(root, "ReplayClose", "Close", {-16.0f, -12.0f}, std::move(onClose));
}

void ReplayView::Update(bool over) {
    // Can be called every frame: the change is made once, and Show arms it again.
    if (!over || m_ShownOver) return;
    m_ShownOver = true;
    if (Entity* b = m_Badge.Get())
        if (Text* t = b->GetComponent<Text>()) t->text = "Replay over";
    // The longer text needs more room; with a centred pivot, 220 to 300 adds 40 on each side.
    if (Entity* b = m_Badge.Get())
        if (auto* r = b->GetComponent<RectTransform>()) r->sizeDelta = {300.0f, 52.0f};
}

void ReplayView::AddWatchButton(Entity* screen, std::function<void()> onClick) {
    // Found by name, so a repeated call keeps the first button and its first callback.
    if (!screen || screen->FindChild("WatchReplay")) return;
    Entity* e = Box(screen, "WatchReplay", {1.0f, 0.0f}, {260.0f, 64.0f}, {-16.0f, 16.0f});
    Fill(e, k_Panel);
    Label(e, "Watch replay", 28.0f);
    e->AddComponent<Button>()->AddListener(std::move(onClick));
}

void ReplayView::Hide() {
    if (Entity* root = m_Root.Get()) Destroy(root);
    m_Root.Reset();
    m_Badge.Reset();
    m_Speed.Reset();
}

}  // namespace qmx
