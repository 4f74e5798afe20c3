#include "character/CharacterInputController.h"

#include "platform/core/Entity.h"

namespace qmx {

QMX_REGISTER_COMPONENT(CharacterInputController)

void CharacterInputController::Init() {
    GetEntity()->SetPosition(k_StartingPosition);
    m_CurrentLane = k_StartingLane;
    if (Entity* c = characterCollider.Get()) c->SetLocalPosition(glm::vec3(0.0f));
    m_CurrentLife = maxLife;
}

void CharacterInputController::Begin() {}
void CharacterInputController::StartRunning() {}
void CharacterInputController::End() {}

}  // namespace qmx
