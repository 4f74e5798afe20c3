#pragma once
// Sphere collider: `radius` around `center`, scaled by the entity's largest scale axis.
#include "platform/data/ComponentMacro.h"
#include "platform/physics/Collider.h"

namespace qmx {

class SphereCollider : public Collider {
    QMX_COMPONENT(SphereCollider)
    float radius = 0.5f;

    Shape GetShape() const override { return Shape::Sphere; }
    OrientedBox WorldShape() const override;

    static void DeclareSettings(Settings<SphereCollider>& s);
};

}  // namespace qmx
