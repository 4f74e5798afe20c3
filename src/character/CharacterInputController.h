#pragma once
// The runner entity the track manager carries along the track (the camera rides under it).
// So far only what a run needs from it: the character model, the collider node the model
// sits under, and the per-run counters. Touch input, lanes, jumps and slides come later.
#include <glm/glm.hpp>

#include "character/Character.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class TrackManager;

class CharacterInputController : public Component {
    QMX_COMPONENT(CharacterInputController)
    static constexpr int k_StartingLane = 1;
    static constexpr glm::vec3 k_StartingPosition{0.0f, 0.0f, 2.0f};

    Ref<TrackManager> trackManager;  // set by the track manager when a run begins
    Ref<Character> character;        // this run's model
    Ref<Entity> characterCollider;   // the node that carries the collider and the model
    float laneChangeSpeed = 1.0f;
    int32_t maxLife = 3;

    int32_t coins() const { return m_Coins; }
    int32_t premium() const { return m_Premium; }
    int32_t currentLife() const { return m_CurrentLife; }
    void SetCoins(int32_t v) { m_Coins = v; }
    void SetPremium(int32_t v) { m_Premium = v; }
    void SetCurrentLife(int32_t v) { m_CurrentLife = v; }

    void Init();
    void Begin();
    void StartRunning();
    void End();
    void CheatInvincible(bool invincible) { m_IsInvincible = invincible; }
    bool IsCheatInvincible() const { return m_IsInvincible; }

    static void DeclareSettings(Settings<CharacterInputController>& s) {
        s.Field("characterCollider", &CharacterInputController::characterCollider)
            .Field("laneChangeSpeed", &CharacterInputController::laneChangeSpeed)
            .Field("maxLife", &CharacterInputController::maxLife);
    }

private:
    int32_t m_Coins = 0;
    int32_t m_Premium = 0;
    int32_t m_CurrentLife = 0;
    int32_t m_CurrentLane = k_StartingLane;
    bool m_IsInvincible = false;
};

}  // namespace qmx
