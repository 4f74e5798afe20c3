#pragma once
// Box collider: `size` along the entity's axes around `center`, scaled with the entity.
#include "platform/data/ComponentType.h"
#include "platform/physics/Collider.h"

namespace qmx {

class BoxCollider : public Collider {
    QMX_COMPONENT(BoxCollider)
    glm::vec3 size{1.0f};

    Shape GetShape() const override { return Shape::Box; }

    static void DeclareSettings(Settings<BoxCollider>& s) {
        s.Field("center", &BoxCollider::center)
            .Field("size", &BoxCollider::size)
            .Field("isTrigger", &BoxCollider::isTrigger);
    }

protected:
    OrientedBox ShapeFrom(const glm::mat4& placement) const override;
    // Straight from the placement matrix: no rotation to take apart.
    Bounds BoundsFrom(const glm::mat4& placement) const override;
    glm::vec3 Extent() const override { return size; }
};

}  // namespace qmx
