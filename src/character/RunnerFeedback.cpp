#include "character/RunnerFeedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

#include "character/Consumable.h"
#include "platform/core/Entity.h"
#include "platform/core/Presentation.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Overlay.h"
#include "platform/services/Comfort.h"

namespace qmx {

QMX_REGISTER_COMPONENT(RunnerFeedback)

namespace {
constexpr float k_Pi = 3.14159265358979f;
constexpr float k_SquashTime = 0.12f;
constexpr float k_LabelLife = 0.7f;
constexpr float k_LabelRise = 0.6f;  // units a "+1" climbs over its life
// A pickup this soon after the last one adds to its label ("+2") instead of stacking another
// over the hero; the label stands off to the hero's side, where it hides nothing ahead.
constexpr float k_LabelMerge = 0.35f;
constexpr float k_LabelSide = 0.9f;        // units to the hero's right
constexpr float k_GentleFlashTime = 0.6f;  // "Reduce motion": the edge fades in and out
// The height at which the shadow reaches its smallest size.
constexpr float k_JumpHeightForShadow = 1.2f;
const glm::vec4 k_FlashColor{0.92f, 0.12f, 0.06f, 1.0f};
const glm::vec4 k_LabelColor{1.0f, 0.93f, 0.35f, 1.0f};
const glm::vec4 k_LabelShadow{0.15f, 0.08f, 0.02f, 1.0f};

float Bump(float r) {
    return 4.0f * r * (1.0f - r);
}  // 0 at either end, 1 half-way
}  // namespace

// Xorshift on a private state, so drawing here does not disturb other random sequences. The state
// must never be 0, or it stays 0. With 32 bits of state, dropping the low 8 leaves at most
// 16777215, so the result runs from 0 to 1 with both ends possible.
float RunnerFeedback::Rand01() {
    m_Rng ^= m_Rng << 13;
    m_Rng ^= m_Rng >> 17;
    m_Rng ^= m_Rng << 5;
    return static_cast<float>(m_Rng >> 8) / 16777215.0f;
}

int RunnerFeedback::newestLabelCount() const {
    const Label* newest = nullptr;
    for (const Label& l : m_Labels)
        if (l.age >= 0.0f && (!newest || l.age < newest->age)) newest = &l;
    return newest ? newest->count : 0;
}

int RunnerFeedback::floatingLabelCount() const {
    return static_cast<int>(std::count_if(m_Labels.begin(), m_Labels.end(),
                                          [](const Label& l) { return l.age >= 0.0f; }));
}

void RunnerFeedback::Reset() {
    m_Primed = false;
    m_Squash = 0.0f;
    // These two count up from 0, so idle needs a negative value; squash and shake count down and
    // are idle at 0.
    m_Knock = m_Flash = -1.0f;
    m_Shake = m_FlashAlpha = 0.0f;
    m_LinesDrawn = 0;
    m_Offset = glm::vec3(0.0f);
    for (Label& l : m_Labels) l.age = -1.0f;
    // Age equal to life makes DrawOverlay give each line fresh values before it divides by the
    // life.
    for (Line& l : m_Lines) l.age = l.life = 0.0f;
}

void RunnerFeedback::OnEnable() {
    Reset();
}

void RunnerFeedback::OnDisable() {
    // The camera goes back as it was found, if it still rides with the runner.
    if (Entity* cam = m_Camera.Get()) {
        // A camera that has since been moved to another parent keeps its position, as the stored
        // one is local to this entity.
        if (cam->Parent() == GetEntity()) cam->SetLocalPosition(m_CameraBase);
        if (Camera* c = cam->GetComponent<Camera>(); c && m_BaseFov > 0.0f)
            c->fieldOfView = m_BaseFov;
    }
    // The shadow's scale is known only once primed; before that there is nothing to restore.
    if (CharacterInputController* c = controller.Get())
        if (Entity* shadow = c->blobShadow.Get(); shadow && m_Primed)
            shadow->SetLocalScale(m_ShadowScale);
    // Comes last: Reset clears m_Primed, which the shadow's restore above depends on.
    m_Camera.Reset();
    Reset();
}

void RunnerFeedback::EmitAt(ParticleSystem* system, const glm::vec3& at, int count) {
    if (!system || count <= 0) return;
    // The emitter itself is moved to the spot, so one system serves bursts at different places.
    system->GetEntity()->SetPosition(at);
    system->Emit(count);
}

void RunnerFeedback::LateUpdate() {
    CharacterInputController* c = controller.Get();
    CharacterCollider* cc = c ? c->characterCollider.Get() : nullptr;
    // Without a collider nothing advances: timers and remembered values wait as they are.
    if (!cc) return;
    Entity& node = *cc->GetEntity();
    const RunState& run = c->run();
    const float dt = Time::deltaTime;
    // Takes the current state as the baseline, so lives, fruit or power-ups the run already has do
    // not set off effects.
    if (!m_Primed) {
        m_Primed = true;
        m_Lives = run.lives;
        m_Fruit = run.fruit;
        m_Premium = run.premium;
        m_Powerups = c->consumables().size();
        m_Jumping = run.jumping;
        m_VisualX = m_LaneFrom = node.LocalPosition().x;
        if (Camera* cam = Camera::Main()) {
            m_Camera = cam->GetEntity();
            m_CameraBase = cam->GetEntity()->LocalPosition();
            m_BaseFov = cam->fieldOfView;
        }
        if (Entity* shadow = c->blobShadow.Get()) m_ShadowScale = shadow->LocalScale();
    }
    // React goes first, so a hit or jump noticed now already shows in this frame's model, camera
    // and overlay.
    React(run, node, dt);
    PlaceModel(node, dt);
    MoveCamera(dt, run.speedRatio, run.moving);
    DrawOverlay(dt, run.speedRatio, run.moving);
}

void RunnerFeedback::React(const RunState& run, Entity& node, float dt) {
    CharacterInputController& c = *controller.Get();
    const glm::vec3 centre = node.Position() + glm::vec3(0.0f, 0.6f, 0.0f);
    if (run.lives < m_Lives) {
        m_Knock = 0.0f;
        m_Flash = 0.0f;
        m_Shake = Comfort::reduceMotion ? 0.0f : shakeTime;
    }
    if (run.fruit > m_Fruit || run.premium > m_Premium) {
        EmitAt(sparkle.Get(), centre, 10);
        EmitAt(pop.Get(), centre, 1);
        const int got = (run.fruit - m_Fruit) + (run.premium - m_Premium);
        Label* newest = nullptr;
        for (Label& l : m_Labels)
            if (l.age >= 0.0f && (!newest || l.age < newest->age)) newest = &l;
        if (newest && newest->age < k_LabelMerge) {
            newest->count += std::max(1, got);
            newest->age = 0.0f;  // it pops again with its new count
        } else {
            auto free = std::find_if(m_Labels.begin(), m_Labels.end(),
                                     [](const Label& l) { return l.age < 0.0f; });
            if (free == m_Labels.end())  // all in use: the oldest makes way
                free =
                    std::max_element(m_Labels.begin(), m_Labels.end(),
                                     [](const Label& a, const Label& b) { return a.age < b.age; });
            // Kept beside the runner, so the label rises with the hero instead of falling behind.
            *free = Label{
                GetEntity()->InverseTransformPoint(centre + glm::vec3(k_LabelSide, 0.4f, 0.0f)),
                0.0f, std::max(1, got)};
        }
    }
    if (run.jumping != m_Jumping) {
        m_Squash = k_SquashTime;  // taking off and landing both squash
        if (!run.jumping && run.moving) EmitAt(dust.Get(), node.Position(), 12);
    }
    if (c.consumables().size() > m_Powerups) EmitAt(burst.Get(), centre, 24);

    m_Lives = run.lives;
    m_Fruit = run.fruit;
    m_Premium = run.premium;
    m_Jumping = run.jumping;
    m_Powerups = c.consumables().size();
    if (m_Knock >= 0.0f) m_Knock = m_Knock + dt > knockTime ? -1.0f : m_Knock + dt;
    m_Squash = std::max(0.0f, m_Squash - dt);
    m_Shake = std::max(0.0f, m_Shake - dt);
}

void RunnerFeedback::PlaceModel(Entity& node, float dt) {
    CharacterInputController& c = *controller.Get();
    const float x = node.LocalPosition().x;
    const float target = c.targetPosition().x;
    // The model follows the node's lane with an ease; the node itself keeps the simulation's
    // pace, so what is hit never changes.
    float follow = laneEaseTime > 0.0f ? 1.0f - std::exp(-dt / laneEaseTime) : 1.0f;
    // Exponential ease, steady across frame rates: a frame as long as laneEaseTime closes about 63
    // percent of the gap. A laneEaseTime of 0 snaps to the node.
    m_VisualX += (x - m_VisualX) * follow;
    // Otherwise m_LaneFrom stays put during a change, as the share travelled is measured from it.
    if (std::fabs(target - m_LaneFrom) < 1e-4f || std::fabs(target - m_VisualX) < 1e-3f)
        m_LaneFrom = m_VisualX;  // settled: the next change starts from here
    // From 0 to a target of 2 with the model at 1, across is 0.5 and arc is 1, the top of the hop.
    // A tiny span gives no arc and avoids dividing by zero.
    float span = std::fabs(target - m_LaneFrom);
    float across =
        span > 1e-4f ? std::clamp(std::fabs(m_VisualX - m_LaneFrom) / span, 0.0f, 1.0f) : 0.0f;
    float arc = span > 1e-4f ? Bump(across) : 0.0f;
    float side = target > m_VisualX ? 1.0f : -1.0f;

    float back = 0.0f;
    if (m_Knock >= 0.0f && knockTime > 0.0f) {
        // Thrown back at once, then running back into place.
        float t = m_Knock / knockTime;
        // Full throw is reached at a fifth of the time. At t = 0.1 the model is half of knockBack
        // behind; at t = 0.6 home is 0.5 and, squared, leaves a quarter.
        float out = std::min(1.0f, t / 0.2f);
        float home = t <= 0.2f ? 1.0f : 1.0f - (t - 0.2f) / 0.8f;
        back = -knockBack * out * home * home;
    }
    // The node's x plus this offset gives m_VisualX; the node itself is untouched.
    m_Offset = glm::vec3(m_VisualX - x, laneHop * arc, back);

    Character* character = c.character.Get();
    if (Entity* model = character ? character->GetEntity() : nullptr) {
        model->SetLocalPosition(m_Offset);
        // laneLean is in degrees. Roll and yaw both follow the arc, so the model is upright at the
        // start and end of a lane change and leans most half-way.
        float roll = -side * laneLean * arc * k_Pi / 180.0f;
        float yaw = side * laneLean * 0.6f * arc * k_Pi / 180.0f;
        model->SetLocalRotation(glm::quat(glm::vec3(0.0f, yaw, roll)));
        // Rises and falls once as the timer runs out. With 0.06 s left of 0.12, s is 1 and the
        // model is 1.12 wide and 0.8 high.
        float s = m_Squash > 0.0f ? std::sin(k_Pi * (1.0f - m_Squash / k_SquashTime)) : 0.0f;
        model->SetLocalScale({1.0f + 0.12f * s, 1.0f - 0.2f * s, 1.0f + 0.12f * s});
    }
    if (Entity* shadow = c.blobShadow.Get()) {
        // Smaller as the hero rises; under the model, not the node.
        float h =
            std::clamp((node.LocalPosition().y + m_Offset.y) / k_JumpHeightForShadow, 0.0f, 1.0f);
        // Scaled from the stored size, not the current one, or it would shrink further every
        // frame. At full height 55 percent remains.
        shadow->SetLocalScale(m_ShadowScale * (1.0f - 0.45f * h));
        shadow->SetPosition(shadow->Position() + node.Right() * m_Offset.x);
    }
}

void RunnerFeedback::MoveCamera(float dt, float speedRatio, bool moving) {
    (void)dt;
    Entity* cam = m_Camera.Get();
    // Leaves the camera alone once something else has become its parent.
    if (!cam || cam->Parent() != GetEntity()) return;
    glm::vec3 shake(0.0f);
    if (m_Shake > 0.0f && shakeTime > 0.0f) {
        // The swing fades in a straight line: half the time left, half the amount.
        float k = shakeAmount * (m_Shake / shakeTime);
        shake = glm::vec3((Rand01() * 2.0f - 1.0f) * k, (Rand01() * 2.0f - 1.0f) * k, 0.0f);
    }
    // Set from the base each frame, so shakes do not add up and the camera returns exactly when
    // they end.
    cam->SetLocalPosition(m_CameraBase + shake);
    if (Camera* c = cam->GetComponent<Camera>()) {
        float widen = 0.0f;
        // The threshold must be below 1, as the share beyond it is divided by 1 - speedLinesFrom.
        if (moving && !Comfort::reduceMotion && speedLinesFrom < 1.0f) {
            float t =
                std::clamp((speedRatio - speedLinesFrom) / (1.0f - speedLinesFrom), 0.0f, 1.0f);
            // Smoothstep: no jump in pace at either end, and half of topSpeedWiden at t = 0.5.
            widen = topSpeedWiden * t * t * (3.0f - 2.0f * t);
        }
        c->fieldOfView = m_BaseFov + widen;
    }
}

void RunnerFeedback::DrawOverlay(float dt, float speedRatio, bool moving) {
    if (!Presentation::enabled()) return;  // only simulated: nothing of this is seen
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    if (w <= 0.0f || h <= 0.0f) return;
    const float shorter = std::min(w, h);

    // The hit: a red rim round the screen, sharp and short, or a slow gentle fade.
    m_FlashAlpha = 0.0f;
    if (m_Flash >= 0.0f) {
        m_Flash += dt;
        if (Comfort::reduceMotion) {
            float t = m_Flash / k_GentleFlashTime;
            m_FlashAlpha = t < 1.0f ? 0.3f * std::sin(k_Pi * t) : 0.0f;
        } else {
            float t = flashTime > 0.0f ? m_Flash / flashTime : 1.0f;
            m_FlashAlpha = t < 1.0f ? 0.6f * (1.0f - t) : 0.0f;
        }
        if (m_Flash > std::max(flashTime, k_GentleFlashTime)) m_Flash = -1.0f;
    }
    if (m_FlashAlpha > 0.0f) {
        // Three nested bands, fading inwards.
        for (int band = 0; band < 3; ++band) {
            float t = shorter * 0.035f * static_cast<float>(band + 1);
            glm::vec4 col = k_FlashColor;
            col.a = m_FlashAlpha * (0.5f - 0.13f * static_cast<float>(band));
            Overlay::Rect({0, 0}, {w, t}, col);
            Overlay::Rect({0, h - t}, {w, h}, col);
            Overlay::Rect({0, t}, {t, h - t}, col);
            Overlay::Rect({w - t, t}, {w, h - t}, col);
        }
    }

    // "+1" over each pickup, rising and fading; it pops in a little larger.
    Camera* cam = Camera::Main();
    Font* font = Font::Get("bold");
    const float labelPx = std::max(16.0f, shorter * 0.035f);
    if (font && labelPx != m_LabelGlyphsPx) {
        // Its glyphs at every size the pop passes through are baked now, not at the first
        // pickup: sizes over the primed ones go into the atlas a glyph at a time, and a new
        // glyph in the middle of a run is a texture upload on a steady frame.
        m_LabelGlyphsPx = labelPx;
        for (float grow = 1.0f; grow <= 1.25f + 1e-3f; grow += 0.02f)
            font->Bake("+0123456789", labelPx * grow);
    }
    for (Label& l : m_Labels) {
        if (l.age < 0.0f) continue;
        l.age += dt;
        if (l.age >= k_LabelLife) {
            l.age = -1.0f;
            continue;
        }
        if (!cam || !font) continue;
        float t = l.age / k_LabelLife;
        glm::vec3 at = GetEntity()->TransformPoint(l.at) + glm::vec3(0.0f, k_LabelRise * t, 0.0f);
        glm::vec4 clip = cam->Projection(w / h) * cam->View() * glm::vec4(at, 1.0f);
        if (clip.w <= 0.0f) continue;
        glm::vec2 p((clip.x / clip.w * 0.5f + 0.5f) * w, (0.5f - clip.y / clip.w * 0.5f) * h);
        float px = labelPx * (1.0f + 0.25f * std::max(0.0f, 1.0f - l.age / 0.1f));
        float alpha = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
        glm::vec4 shadowCol = k_LabelShadow, col = k_LabelColor;
        shadowCol.a = col.a = alpha;
        char shown[16];
        std::snprintf(shown, sizeof shown, "+%d", std::min(l.count, 9999));
        float half = font->MeasureWidth(shown, px) * 0.5f;
        font->Draw(shown, p + glm::vec2(-half + 2.0f, 2.0f), px, shadowCol);
        font->Draw(shown, p + glm::vec2(-half, 0.0f), px, col);
    }

    // Wind lines streaming out from the middle near the top speed.
    m_LinesDrawn = 0;
    float strength = 0.0f;
    if (moving && !Comfort::reduceMotion && speedLinesFrom < 1.0f)
        strength = std::clamp((speedRatio - speedLinesFrom) / (1.0f - speedLinesFrom), 0.0f, 1.0f);
    if (strength <= 0.0f) return;
    const glm::vec2 middle(w * 0.5f, h * 0.42f);
    const float reach = 0.5f * std::sqrt(w * w + h * h);
    const float dot = std::max(2.0f, shorter / 360.0f);
    for (Line& l : m_Lines) {
        l.age += dt;
        if (l.age >= l.life) {
            float a = Rand01() * 2.0f * k_Pi;
            l.dir = glm::vec2(std::cos(a), std::sin(a));
            l.from = glm::vec2(0.55f + 0.3f * Rand01(), 0.0f);  // x: share of the reach
            l.life = 0.22f + 0.18f * Rand01();
            l.length = 0.08f + 0.1f * Rand01();
            l.age = l.life * 0.2f * Rand01();
        }
        float t = l.age / l.life;
        float alpha = strength * 0.5f * std::sin(k_Pi * t);
        float start = (l.from.x + 0.25f * t) * reach;
        float length = l.length * reach;
        glm::vec4 col(1.0f, 1.0f, 1.0f, alpha);
        // A thin line of small squares along its direction.
        for (float d = 0.0f; d < length; d += dot) {
            glm::vec2 q = middle + l.dir * (start + d);
            if (q.x < 0.0f || q.y < 0.0f || q.x > w || q.y > h) break;
            Overlay::Rect(q, q + glm::vec2(dot), col);
        }
        ++m_LinesDrawn;
    }
}

}  // namespace qmx
