/*
 * Ties colliders and bodies to the physics world: enabling one registers it, disabling removes it.
 * It also supplies what each step asks of them, namely a collider's world box, its body, and a
 * body's position, which is simply that of its entity.
 */
#include "platform/physics/2d/Collider2D.h"

#include "platform/core/Entity.h"
#include "platform/data/ComponentType.h"
#include "platform/physics/2d/Physics2D.h"
#include "platform/physics/2d/Rigidbody2D.h"

namespace qmx {

QMX_REGISTER_COMPONENT(BoxCollider2D)

void BoxCollider2D::DeclareSettings(Settings<BoxCollider2D>& s) {
    s.Field("offset", &BoxCollider2D::offset)
        .Field("size", &BoxCollider2D::size)
        .Field("isTrigger", &BoxCollider2D::isTrigger);
}

QMX_REGISTER_COMPONENT(Rigidbody2D)

void Rigidbody2D::DeclareSettings(Settings<Rigidbody2D>& s) {
    s.Field("bodyType", &Rigidbody2D::bodyType)
        .Field("velocity", &Rigidbody2D::velocity)
        .Field("gravityScale", &Rigidbody2D::gravityScale);
}

// Walks from the collider's own entity upwards; a disabled body is passed over, so one further up
// can take its place.
Rigidbody2D* Collider2D::AttachedRigidbody() const {
    for (const Entity* e = GetEntity(); e; e = e->Parent())
        for (const auto& c : e->Components())
            if (auto* b = dynamic_cast<Rigidbody2D*>(c.get()); b && b->IsActiveAndEnabled())
                return b;
    return nullptr;
}

void Collider2D::OnEnable() {
    Physics2DWorld::Get().Add(this);
}
void Collider2D::OnDisable() {
    Physics2DWorld::Get().Remove(this);
}

// A negative scale mirrors the offset but must not give a negative size: scale (-2, 1), offset
// (0.5, 0) and size (1, 1) put the centre 1 to the left with a 2 by 1 box.
Bounds2D BoxCollider2D::Bounds() const {
    Entity* e = GetEntity();
    glm::vec3 scale = e->LossyScale();
    glm::vec2 s(scale.x, scale.y);
    glm::vec3 p = e->Position();
    return {glm::vec2(p.x, p.y) + offset * s, size * glm::abs(s)};
}

glm::vec2 Rigidbody2D::Position() const {
    glm::vec3 p = GetEntity()->Position();
    return {p.x, p.y};
}

void Rigidbody2D::MovePosition(const glm::vec2& p) {
    Entity* e = GetEntity();
    e->SetPosition({p.x, p.y, e->Position().z});
}

void Rigidbody2D::OnEnable() {
    Physics2DWorld::Get().Add(this);
}
void Rigidbody2D::OnDisable() {
    Physics2DWorld::Get().Remove(this);
}

}  // namespace qmx
