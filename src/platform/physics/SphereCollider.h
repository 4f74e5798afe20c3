#pragma once
// Sphere collider: `radius` around `center`, scaled by the entity's largest scale axis.
#include "platform/data/ComponentMacro.h"
#include "platform/physics/Collider.h"

namespace qmx {

class SphereCollider : public Collider {
    QMX_COMPONENT(SphereCollider)
    float radius = 0.5f;

    Shape GetShape() const override { return Shape::Sphere; }

    static void DeclareSettings(Settings<SphereCollider>& s);

protected:
    OrientedBox ShapeFrom(const glm::mat4& placement) const override;
    glm::vec3 Extent() const override { return glm::vec3(radius); }
};

}  // namespace qmx
