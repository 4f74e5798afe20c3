/*
 * Turns collider settings and the entity's placement matrix into world shapes and bounds, and ties
 * registration in the physics world to enabling and disabling. Every shape is worked out afresh
 * from LocalToWorld(), so nothing here can go stale when an entity moves. Box and sphere share the
 * OrientedBox form, so a reader must check GetShape() before choosing a test.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/Entity.h"
#include "platform/data/ComponentType.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Shapes.h"
#include "platform/physics/SphereCollider.h"

namespace qmx {

QMX_REGISTER_COMPONENT(BoxCollider)
QMX_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::DeclareSettings(Settings<SphereCollider>& s) {
    s.Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius)
        .Field("isTrigger", &SphereCollider::isTrigger);
}

// Register skips a collider that already has a worldIndex, so enabling twice does not list it
// twice.
void Collider::OnEnable() {
    PhysicsWorld::Get().Register(this);
}
void Collider::OnDisable() {
    PhysicsWorld::Get().Unregister(this);
}

int Collider::Layer() const {
    return GetEntity()->layer;
}

Bounds Collider::WorldBounds() const {
    OrientedBox b = WorldShape();
    // A sphere's rotation must not count: BoxBounds on a turned sphere would give a box larger
    // than the sphere needs.
    if (GetShape() == Shape::Sphere) {
        glm::vec3 r(b.halfExtents.x);
        return {b.center - r, b.center + r};
    }
    return shapes::BoxBounds(b);
}

namespace {
// Placement from the entity's cached matrix: axes, their lengths (scale) and the rotation.
void Decompose(const glm::mat4& m, glm::vec3& scale, glm::quat& rotation) {
    glm::mat3 axes(m);
    for (int i = 0; i < 3; ++i) {
        scale[i] = glm::length(axes[i]);
        // An axis scaled to almost nothing is left undivided, which avoids dividing by zero.
        if (scale[i] > 1e-9f) axes[i] /= scale[i];
    }
    rotation = glm::quat_cast(axes);
}
}  // namespace

OrientedBox BoxCollider::WorldShape() const {
    const glm::mat4& m = GetEntity()->LocalToWorld();
    OrientedBox b;
    glm::vec3 scale;
    Decompose(m, scale, b.rotation);
    b.center = glm::vec3(m * glm::vec4(center, 1.0f));
    // The absolute value keeps half extents from going negative with `size`, as the clamp in
    // BoxSphere needs. Size 2 at scale 3 gives 3.
    b.halfExtents = glm::abs(size) * scale * 0.5f;
    return b;
}

Bounds BoxCollider::WorldBounds() const {
    // The world box of a placed box: each placed axis (scale included) contributes its
    // absolute components times the half size along it.
    const glm::mat4& m = GetEntity()->LocalToWorld();
    glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::vec3 half = glm::abs(size) * 0.5f;
    glm::vec3 ext(0.0f);
    // A box of size 2 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
    for (int i = 0; i < 3; ++i) ext += glm::abs(glm::vec3(m[i])) * half[i];
    return {c - ext, c + ext};
}

OrientedBox SphereCollider::WorldShape() const {
    const glm::mat4& m = GetEntity()->LocalToWorld();
    OrientedBox b;
    glm::vec3 scale;
    Decompose(m, scale, b.rotation);
    b.center = glm::vec3(m * glm::vec4(center, 1.0f));
    float s = std::max(scale.x, std::max(scale.y, scale.z));
    b.halfExtents = glm::vec3(std::fabs(radius) * s);
    return b;
}

}  // namespace qmx
