/*
 * Drives sprites and the camera from state that other components own. HeroPose polls JumpAndDuck
 * and HitObstacles, NightOnly polls TimeOfDay, and Flipbook runs on its own clock; the two frame
 * animations share the helpers Frame and Show. FitPlayField works out its view afresh each
 * LateUpdate from the screen's aspect and the rest positions saved in Start, so a change of screen
 * shape needs no extra call.
 */
#include "dash/Look.h"

#include <algorithm>
#include <cmath>

#include "dash/HitObstacles.h"
#include "dash/JumpAndDuck.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/ui/RectTransform.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(HeroPose)

void HeroPose::DeclareSettings(Settings<HeroPose>& s) {
    s.Field("renderer", &HeroPose::renderer)
        .Field("run", &HeroPose::run)
        .Field("duck", &HeroPose::duck)
        .Field("jump", &HeroPose::jump)
        .Field("hit", &HeroPose::hit)
        .Field("framesPerSecond", &HeroPose::framesPerSecond);
}

QMX_REGISTER_COMPONENT(Flipbook)

void Flipbook::DeclareSettings(Settings<Flipbook>& s) {
    s.Field("renderer", &Flipbook::renderer)
        .Field("frames", &Flipbook::frames)
        .Field("framesPerSecond", &Flipbook::framesPerSecond);
}

QMX_REGISTER_COMPONENT(NightOnly)

void NightOnly::DeclareSettings(Settings<NightOnly>& s) {
    s.Field("timeOfDay", &NightOnly::timeOfDay).Field("renderer", &NightOnly::renderer);
}

QMX_REGISTER_COMPONENT(FitPlayField)

void FitPlayField::DeclareSettings(Settings<FitPlayField>& s) {
    s.Field("baseSize", &FitPlayField::baseSize)
        .Field("minHalfWidth", &FitPlayField::minHalfWidth)
        .Field("uprightHalfWidth", &FitPlayField::uprightHalfWidth)
        .Field("uprightLeft", &FitPlayField::uprightLeft)
        .Field("anchorY", &FitPlayField::anchorY)
        .Field("anchorScreen", &FitPlayField::anchorScreen)
        .Field("bandBottom", &FitPlayField::bandBottom)
        .Field("bandTop", &FitPlayField::bandTop)
        .Field("frameTop", &FitPlayField::frameTop)
        .Field("frameBottom", &FitPlayField::frameBottom)
        .Field("pinRight", &FitPlayField::pinRight)
        .Field("pinRightEdge", &FitPlayField::pinRightEdge)
        .Field("margin", &FitPlayField::margin);
}

namespace {
// An empty name keeps the current picture, so a pose or strip left unset changes nothing.
void Show(SpriteRenderer* r, const std::string& s) {
    if (r && !s.empty() && r->sprite != s) r->sprite = s;
}
// The frame number is the whole part of clock * fps, wrapped by the strip's length: 0.35 s at 10
// fps gives 3, which in a two-frame strip is frame 1. The result is a reference, hence the static
// string for an empty strip.
const std::string& Frame(const std::vector<std::string>& frames, float clock, float fps) {
    static const std::string none;
    if (frames.empty()) return none;
    auto i = static_cast<size_t>(std::floor(clock * fps));
    return frames[i % frames.size()];
}
}  // namespace

void HeroPose::Start() {
    if (!renderer) renderer = GetEntity()->GetComponentInChildren<SpriteRenderer>();
    m_Hero = GetEntity()->GetComponent<JumpAndDuck>();
    m_Hit = GetEntity()->GetComponent<HitObstacles>();
}

void HeroPose::LateUpdate() {
    m_Clock += Time::deltaTime;
    SpriteRenderer* r = renderer.Get();
    // The order decides which state wins: a hit in mid-jump shows the hit picture, and an airborne
    // hero shows the jump even if ducking is set.
    if (m_Hit && m_Hit->gameOver)
        Show(r, hit);
    else if (m_Hero && !m_Hero->grounded)
        Show(r, jump);
    else if (m_Hero && m_Hero->ducking)
        Show(r, Frame(duck, m_Clock, framesPerSecond));
    else
        Show(r, Frame(run, m_Clock, framesPerSecond));
}

void Flipbook::Start() {
    if (!renderer) renderer = GetEntity()->GetComponent<SpriteRenderer>();
}

void Flipbook::Restart(float normalizedTime) {
    // Seconds in one loop: 2 frames at 4 fps last 0.5 s, so 0.5 sets the clock to 0.25 s, the
    // start of frame 1. A time of 1 wraps to the first frame, as does a frame rate of zero.
    float cycle = framesPerSecond > 0.0f ? frames.size() / framesPerSecond : 0.0f;
    m_Clock = std::clamp(normalizedTime, 0.0f, 1.0f) * cycle;
}

void Flipbook::Update() {
    m_Clock += Time::deltaTime;
    Show(renderer.Get(), Frame(frames, m_Clock, framesPerSecond));
}

void NightOnly::Start() {
    if (!renderer) renderer = GetEntity()->GetComponent<SpriteRenderer>();
    // Sets the opacity at once, so a star does not start out at its scene opacity by day.
    LateUpdate();
}

void NightOnly::LateUpdate() {
    if (renderer && timeOfDay) renderer->color.a = timeOfDay->value();
}

// With minHalfWidth 8, uprightHalfWidth 5, uprightLeft -8 and restX 0, an aspect of 0.75 gives
// half = 6, t = 2/3 and centre -2; at 0.5 the half width stops at 5 and the centre is -3. The left
// edge is at -8 in both.
FitPlayField::View FitPlayField::ViewFor(float aspect, float restX) const {
    if (aspect <= 0.0f) return {baseSize, restX};
    if (aspect >= 1.0f) return {std::max(baseSize * aspect, minHalfWidth), restX};
    // Below square the view comes closer as the screen narrows (continuous with the wide rule
    // at a square), until uprightHalfWidth; its centre moves from rest to where the left edge
    // is uprightLeft in step.
    const float closest =
        uprightHalfWidth > 0.0f ? std::min(uprightHalfWidth, minHalfWidth) : minHalfWidth;
    // closest never exceeds minHalfWidth, as std::clamp needs its bounds in order. When the two
    // are equal, t stays 0, which avoids a division by zero and keeps the centre at rest.
    const float half = std::clamp(minHalfWidth * aspect, closest, minHalfWidth);
    const float t =
        minHalfWidth > closest ? (minHalfWidth - half) / (minHalfWidth - closest) : 0.0f;
    return {half, restX + t * (uprightLeft + closest - restX)};
}

void FitPlayField::Start() {
    // Both rest positions must be read before the first LateUpdate moves the camera and the pin.
    m_RestX = GetEntity()->Position().x;
    if (Entity* pin = pinRight.Get()) m_PinRestX = pin->LocalPosition().x;
    LateUpdate();
}

void FitPlayField::LateUpdate() {
    auto* cam = GetEntity()->GetComponent<Camera>();
    if (!cam) return;
    float aspect = Screen::Aspect();
    const View view = ViewFor(aspect, m_RestX);
    // orthographicSize is half the view's height, hence half width over aspect.
    float size = aspect > 0.0f ? view.halfWidth / aspect : baseSize;
    cam->orthographicSize = size;
    glm::vec3 p = GetEntity()->Position();
    p.x = view.centreX;
    if (Entity* pin = pinRight.Get()) {
        glm::vec3 q = pin->LocalPosition();
        // Measured from rest, so the shift never adds up over frames. With a centre of -3, half
        // width 5, margin 0.4 and pinRightEdge 6, the shift is 2 - 0.4 - 6 = -4.4; a view with
        // room to spare gives 0.
        q.x = m_PinRestX + std::min(0.0f, view.centreX + view.halfWidth - margin - pinRightEdge);
        if (q != pin->LocalPosition()) pin->SetLocalPosition(q);
    }
    // anchorY sits anchorScreen of the way up the view: centre = anchor + (0.5 - a) x height.
    // Upright, the band is centred instead.
    const bool upright = aspect > 0.0f && aspect < 1.0f;
    // With the band from -1.6 to 7.4, anchorY 0 and size 10, at is 0.5 - 2.9 / 20 = 0.355, and p.y
    // below becomes 2.9, the band's middle.
    const float at =
        upright ? 0.5f - ((bandTop + bandBottom) * 0.5f - anchorY) / (2.0f * size) : anchorScreen;
    p.y = anchorY + (0.5f - at) * 2.0f * size;
    GetEntity()->SetPosition(p);
    // The bars, in fractions of the screen from the top (a UI rectangle's anchors).
    auto fromTop = [&](float y) {
        // In the same example the band's top lies at 0.275 and its bottom at 0.725, leaving equal
        // bars.
        return std::clamp(1.0f - (at + (y - anchorY) / (2.0f * size)), 0.0f, 1.0f);
    };
    auto place = [&](const Ref<Entity>& bar, float top, float bottom) {
        Entity* e = bar.Get();
        if (!e) return;
        // A bar of 1% of the screen or less is hidden, as are both bars on square or wide screens.
        const bool shown = upright && bottom - top > 0.01f;
        if (e->ActiveSelf() != shown) e->SetActive(shown);
        if (auto* r = e->GetComponent<RectTransform>()) {
            r->anchorMin = {0.0f, top};
            r->anchorMax = {1.0f, bottom};
        }
    };
    place(frameTop, 0.0f, fromTop(bandTop));
    place(frameBottom, fromTop(bandBottom), 1.0f);
}

}  // namespace qmx::dash
