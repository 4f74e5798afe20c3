/*
 * Places box and sphere colliders in the world and keeps them registered with the physics world
 * while enabled. WorldShape and WorldBounds cache their results and rebuild them from the entity's
 * matrix when Current sees a change. The rebuilding goes through the virtual ShapeFrom and
 * BoundsFrom, which each shape can supply for itself.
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

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(this);
}
void Collider::OnDisable() {
    PhysicsWorld::Get().Unregister(this);
}

int Collider::Layer() const {
    return GetEntity()->layer;
}

// On a mismatch it records the new values before returning false, so the caller must rebuild right
// away. Centre and extent are compared too, as they can change without the entity moving.
bool Collider::Current(uint32_t& version, glm::vec3& c, glm::vec3& e) const {
    const uint32_t now = GetEntity()->TransformVersion();
    const glm::vec3 extent = Extent();
    if (version == now && c == center && e == extent) return true;
    version = now;
    c = center;
    e = extent;
    return false;
}

const OrientedBox& Collider::WorldShape() const {
    // Current comes first so that its values are recorded even on the first build, when m_HasShape
    // is still false.
    if (!Current(m_ShapeVersion, m_ShapeCenter, m_ShapeExtent) || !m_HasShape) {
        m_Shape = ShapeFrom(GetEntity()->LocalToWorld());
        m_HasShape = true;
    }
    return m_Shape;
}

const Bounds& Collider::WorldBounds() const {
    // Bounds keep their own recorded values; sharing the shape's would make one cache look fresh
    // after only the other was rebuilt.
    if (!Current(m_BoundsVersion, m_BoundsCenter, m_BoundsExtent) || !m_HasBounds) {
        m_Bounds = BoundsFrom(GetEntity()->LocalToWorld());
        m_HasBounds = true;
    }
    return m_Bounds;
}

Bounds Collider::BoundsFrom(const glm::mat4& placement) const {
    OrientedBox b = ShapeFrom(placement);
    // A sphere's box ignores rotation, which would only enlarge it.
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
        // An axis scaled to nearly nothing is left undivided, avoiding a division by zero.
        if (scale[i] > 1e-9f) axes[i] /= scale[i];
    }
    rotation = glm::quat_cast(axes);
}
}  // namespace

OrientedBox BoxCollider::ShapeFrom(const glm::mat4& m) const {
    OrientedBox b;
    glm::vec3 scale;
    Decompose(m, scale, b.rotation);
    b.center = glm::vec3(m * glm::vec4(center, 1.0f));
    // A negative size counts as positive: size -2 at scale 3 gives a half extent of 3.
    b.halfExtents = glm::abs(size) * scale * 0.5f;
    return b;
}

Bounds BoxCollider::BoundsFrom(const glm::mat4& m) const {
    // The world box of a placed box: each placed axis (scale included) contributes its
    // absolute components times the half size along it.
    glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::vec3 half = glm::abs(size) * 0.5f;
    glm::vec3 ext(0.0f);
    // A box of size 2 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
    for (int i = 0; i < 3; ++i) ext += glm::abs(glm::vec3(m[i])) * half[i];
    return {c - ext, c + ext};
}

OrientedBox SphereCollider::ShapeFrom(const glm::mat4& m) const {
    OrientedBox b;
    glm::vec3 scale;
    Decompose(m, scale, b.rotation);
    b.center = glm::vec3(m * glm::vec4(center, 1.0f));
    // The largest scale wins, so the shape stays a sphere: radius 0.5 under scale (1, 2, 3)
    // becomes 1.5.
    float s = std::max(scale.x, std::max(scale.y, scale.z));
    b.halfExtents = glm::vec3(std::fabs(radius) * s);
    return b;
}

}  // namespace qmx
