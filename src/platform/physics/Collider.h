#pragma once
// Base of the 3D colliders. A collider takes part in the physics world while it is active and
// enabled; its physics layer is its entity's layer. Triggers report enter/exit with every
// other collider they touch (callbacks go to all components of both entities).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace qmx {

// World-space box: centre, half extents along its own axes, orientation.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

class Collider : public Component {
public:
    enum class Shape { Box, Sphere };

    glm::vec3 center{0.0f};  // local offset of the shape
    bool isTrigger = false;

    virtual Shape GetShape() const = 0;
    // World shape from the entity's current placement (box: oriented box; sphere: centre and
    // radius in `box.center` and `box.halfExtents.x`).
    const OrientedBox& WorldShape() const;
    // The axis-aligned box around WorldShape.
    const Bounds& WorldBounds() const;
    int Layer() const;

    // Index in the world's list while registered, else -1 (the world's business).
    int worldIndex = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The shape and its bounds for a placement matrix; Extent() is what else they depend on
    // (a box's size, a sphere's radius).
    virtual OrientedBox ShapeFrom(const glm::mat4& placement) const = 0;
    virtual Bounds BoundsFrom(const glm::mat4& placement) const;
    virtual glm::vec3 Extent() const = 0;

private:
    // Both are kept until the entity's placement, `center` or the extent change (the world
    // asks for every collider's bounds every step, and queries for many of them); the shape,
    // which takes the rotation apart, only when asked.
    bool Current(uint32_t& version, glm::vec3& c, glm::vec3& e) const;
    mutable OrientedBox m_Shape;
    mutable Bounds m_Bounds;
    mutable uint32_t m_ShapeVersion = 0, m_BoundsVersion = 0;
    mutable glm::vec3 m_ShapeCenter{0.0f}, m_ShapeExtent{0.0f};
    mutable glm::vec3 m_BoundsCenter{0.0f}, m_BoundsExtent{0.0f};
    mutable bool m_HasShape = false, m_HasBounds = false;
};

}  // namespace qmx
