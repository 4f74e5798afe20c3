// The hero's jump feel, the ground loop and the decorative movers.
#include "dash/DashInput.h"
#include "dash/JumpControl.h"
#include "dash/Movers.h"
#include "dash/RestartTerrain.h"
#include "platform/core/Entity.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/physics/2d/Physics2D.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(jumpControl)

void jumpControl::DeclareSettings(Settings<jumpControl>& s) {
    s.Field("fallMultiplier", &jumpControl::fallMultiplier)
        .Field("lowJumpMultiplier", &jumpControl::lowJumpMultiplier);
}

QMX_REGISTER_COMPONENT(MoveConstantly)

void MoveConstantly::DeclareSettings(Settings<MoveConstantly>& s) {
    s.Field("speedMultiplier", &MoveConstantly::speedMultiplier)
        .Field("startAt", &MoveConstantly::startAt)
        .Field("restartAt", &MoveConstantly::restartAt);
}

QMX_REGISTER_COMPONENT(Mover)

void Mover::DeclareSettings(Settings<Mover>& s) {
    s.Field("speed", &Mover::speed).Field("MovingDirection", &Mover::MovingDirection);
}

QMX_REGISTER_COMPONENT(ObjectMover)

void ObjectMover::DeclareSettings(Settings<ObjectMover>& s) {
    s.Field("moveSpeed", &ObjectMover::moveSpeed)
        .Field("moveDirection", &ObjectMover::moveDirection);
}

QMX_REGISTER_COMPONENT(RestartTerrain)

void RestartTerrain::DeclareSettings(Settings<RestartTerrain>& s) {
    s.Field("terrainOffset", &RestartTerrain::terrainOffset);
}

void jumpControl::Awake() {
    rb = GetEntity()->GetComponent<Rigidbody2D>();
}

void jumpControl::Update() {
    if (!rb) return;
    // A reference, so the change at the end goes straight into the body's velocity.
    glm::vec2& v = rb->velocity;
    float m;
    if (v.y < 0.0f)
        m = fallMultiplier;
    else if (v.y > 0.0f && !DashInput::Read().jumpHeld)
        m = lowJumpMultiplier;
    else
        return;
    // Physics already applies gravity once, so only the extra m - 1 is added. With a multiplier of
    // 2.5 and a body at normal gravity scale, the total pull is 2.5 times gravity. Rising with
    // jump held, or no vertical speed, leaves the velocity alone.
    v += glm::vec2(0.0f, 1.0f) * Physics2D::gravity.y * (m - 1.0f) * Time::deltaTime;
}

void MoveConstantly::Update() {
    Entity* e = GetEntity();
    e->Translate({-Time::deltaTime * speedMultiplier, 0.0f, 0.0f});
    // Shifting by the difference keeps the overshoot: with limits 10 and -10, a position of -10.2
    // becomes 9.8.
    if (e->Position().x <= restartAt) e->Translate({startAt - restartAt, 0.0f, 0.0f});
}

void Mover::FixedUpdate() {
    Entity* e = GetEntity();
    // The direction is turned by the entity's rotation, while the height limits below use its
    // plain position. Between 0.5 and 3 the current direction is kept; past a limit the configured
    // one is replaced.
    e->Translate(e->Rotation() * (MovingDirection * Time::smoothDeltaTime * speed));
    float y = e->Position().y;
    if (y > 3.0f)
        MovingDirection = {0.0f, -1.0f, 0.0f};
    else if (y < 0.5f)
        MovingDirection = {0.0f, 1.0f, 0.0f};
}

void ObjectMover::Update() {
    Entity* e = GetEntity();
    e->Translate(e->Rotation() * (moveDirection * moveSpeed * Time::deltaTime));
}

// The width in world units: 200 pixels at 100 per unit and scale 1.5 give 3. An empty rect falls
// back to the whole image's width, and a mirrored sprite still counts as positive.
float SpriteWidth(SpriteRenderer& sprite) {
    float pixels = sprite.rect.z;
    if (pixels <= 0.0f)
        if (Image* img = Textures::Get(sprite.Texture())) pixels = static_cast<float>(img->width);
    float ppu = sprite.pixelsPerUnit > 0.0f ? sprite.pixelsPerUnit : 1.0f;
    return pixels / ppu * std::abs(sprite.GetEntity()->LossyScale().x);
}

void RestartTerrain::Start() {
    if (!spriteRenderer) spriteRenderer = GetEntity()->GetComponent<SpriteRenderer>();
    // Measured once, so later changes of sprite or scale are not followed. Without a renderer the
    // width is 0 and Update does nothing.
    m_Width = spriteRenderer ? SpriteWidth(*spriteRenderer) : 0.0f;
    GetEntity()->Translate({m_Width * terrainOffset, 0.0f, 0.0f});
}

void RestartTerrain::Update() {
    if (m_Width <= 0.0f) return;
    Entity* e = GetEntity();
    // A jump of four widths keeps a row of four equal pieces unbroken. At width 5, a piece at -5.1
    // goes to 14.9.
    if (e->Position().x <= -m_Width) e->Translate({4.0f * m_Width, 0.0f, 0.0f});
}

}  // namespace qmx::dash
