#pragma once
// A 2D body. Dynamic bodies fall with gravity and stop on static and kinematic boxes; kinematic
// bodies move only by their velocity; static bodies never move. A collider needs a body (its
// own, or one on either side of a pair) to report contacts.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/data/ComponentType.h"

namespace qmx {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr const char* const names[] = {"dynamic", "kinematic", "static"};
    static constexpr int count = 3;
};

class Rigidbody2D : public Component {
    QMX_COMPONENT(Rigidbody2D)
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    glm::vec2 velocity{0.0f};
    float gravityScale = 1.0f;

    glm::vec2 Position() const;
    void MovePosition(const glm::vec2& p);

    static void DeclareSettings(Settings<Rigidbody2D>& s);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace qmx
