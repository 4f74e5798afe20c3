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
    virtual OrientedBox WorldShape() const = 0;
    // The axis-aligned box around WorldShape.
    virtual Bounds WorldBounds() const;
    int Layer() const;

    // Index in the world's list while registered, else -1 (the world's business).
    int worldIndex = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace qmx
