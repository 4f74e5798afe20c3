#pragma once
// Decorative movers that ignore the run's speed and game over.
#include <glm/glm.hpp>

#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

// Drifts left and wraps round from `restartAt` to `startAt`.
class MoveConstantly : public Component {
    QMX_COMPONENT(MoveConstantly)
    float speedMultiplier = 1.0f;
    float startAt = 5000.0f;
    float restartAt = -5000.0f;

    static void DeclareSettings(Settings<MoveConstantly>& s);

protected:
    void Update() override;
};

// Bobs between heights 0.5 and 3 along its own axes, once per physics step.
class Mover : public Component {
    QMX_COMPONENT(Mover)
    float speed = 0.0f;
    glm::vec3 MovingDirection{0.0f, 1.0f, 0.0f};

    static void DeclareSettings(Settings<Mover>& s);

protected:
    void FixedUpdate() override;
};

// Moves steadily along its own axes.
class ObjectMover : public Component {
    QMX_COMPONENT(ObjectMover)
    float moveSpeed = 0.0f;
    glm::vec3 moveDirection{0.0f};

    static void DeclareSettings(Settings<ObjectMover>& s);

protected:
    void Update() override;
};

}  // namespace qmx::dash
