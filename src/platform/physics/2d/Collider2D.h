#pragma once
// 2D colliders. `Collider2D` is the base the contact callbacks hand over; `BoxCollider2D` is
// the shape content uses. A collider takes part in physics while it is active and enabled.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/data/ComponentMacro.h"
#include "platform/physics/2d/Bounds2D.h"

namespace qmx {

class Rigidbody2D;

class Collider2D : public Component {
public:
    glm::vec2 offset{0.0f};  // centre relative to the entity, in its local units
    bool isTrigger = false;

    // World box (entity position + offset, scaled by the entity's scale; rotation ignored).
    virtual Bounds2D Bounds() const = 0;
    // The body this collider moves with: on its entity or the nearest parent, or none.
    Rigidbody2D* AttachedRigidbody() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider2D : public Collider2D {
    QMX_COMPONENT(BoxCollider2D)
    glm::vec2 size{1.0f};

    Bounds2D Bounds() const override;

    static void DeclareSettings(Settings<BoxCollider2D>& s);
};

}  // namespace qmx
