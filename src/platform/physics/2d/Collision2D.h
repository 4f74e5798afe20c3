#pragma once
// What a collision callback receives. Seen from the component that gets it: `collider` and
// `entity` are the other side, `otherCollider` is its own. Valid during the callback only.
#include <glm/glm.hpp>

namespace qmx {

class Collider2D;
class Rigidbody2D;
class Entity;

struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this side's collider
    Rigidbody2D* rigidbody = nullptr;     // the other side's body, if any
    Rigidbody2D* otherRigidbody = nullptr;
    Entity* entity = nullptr;          // the other collider's entity
    glm::vec2 relativeVelocity{0.0f};  // other's velocity minus this side's
    glm::vec2 normal{0.0f};            // from the other box towards this one
};

}  // namespace qmx
