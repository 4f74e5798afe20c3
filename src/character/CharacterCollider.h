#pragma once
// The runner's trigger box, on the node the controller moves between lanes and up and down.
// It sorts contacts by the other object's physics layer: pickups (8) are collected, obstacles
// (9) cost a life (then 2 s of blinking invincibility, or the death record on the last one),
// power-ups (10) are handed to the controller. It also halves the box while sliding and pulls
// `magnetCoins` towards itself.
#include <glm/glm.hpp>
#include <vector>

#include "character/DeathEvent.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentMacro.h"
#include "platform/data/TemplateRef.h"
#include "platform/physics/BoxCollider.h"
#include "run/RunRules.h"

namespace qmx {

class CharacterInputController;

class CharacterCollider : public Component {
    QMX_COMPONENT(CharacterCollider)
    static constexpr float k_MagnetSpeed = 10.0f;
    static constexpr int k_CoinsLayerIndex = RunRules::k_PickupLayer;
    static constexpr int k_ObstacleLayerIndex = RunRules::k_ObstacleLayer;
    static constexpr int k_PowerupLayerIndex = RunRules::k_PowerupLayer;
    static constexpr float k_DefaultInvinsibleTime = 2.0f;
    static constexpr glm::vec3 k_SlidingColliderScale{1.0f, 0.5f, 1.0f};
    static constexpr glm::vec3 k_NotSlidingColliderScale{1.0f, 2.0f, 1.0f};

    Ref<CharacterInputController> controller;
    Ref<Entity> koParticle;
    TemplateRef pickupParticle;
    AudioClipPtr coinSound;
    AudioClipPtr premiumSound;
    std::vector<Ref<Entity>> magnetCoins;

    DeathEvent deathData() const { return m_DeathData; }
    BoxCollider* collider() const { return m_Collider.Get(); }
    AudioSource* audio() const { return m_Audio.Get(); }
    bool IsInvincible() const { return m_Invincible; }

    void Init();
    void Slide(bool sliding);
    void SetInvincible(float timer = k_DefaultInvinsibleTime);
    void SetInvincibleExplicit(bool invincible) { m_Invincible = invincible; }

    // Out of line: the controller and the collider refer to each other.
    static void DeclareSettings(Settings<CharacterCollider>& s);

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

private:
    Routine InvincibleTimer(float timer);
    void Collect(Collider& c);
    void Hit(Collider& c);
    void SpawnPickupEffect(const glm::vec3& at);

    bool m_Invincible = false;
    DeathEvent m_DeathData;
    Ref<BoxCollider> m_Collider;
    Ref<AudioSource> m_Audio;
};

}  // namespace qmx
