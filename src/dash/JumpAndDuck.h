#pragma once
// The hero of the jump-and-duck mode: jumps (a fixed take-off speed that grows a little with the
// world speed, a slower rise above height 3), ducks (a lower collider) and lands back on the
// spot it left. Position is set directly; the hero's 2D body is only there for contacts.
#include <glm/glm.hpp>

#include "dash/Level.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentMacro.h"
#include "platform/physics/2d/Collider2D.h"

namespace qmx::dash {

class JumpAndDuck : public Component {
    QMX_COMPONENT(JumpAndDuck)
    Ref<Level> level;    // found at start
    Ref<Entity> ground;  // the entity named "Ground" when not set
    Ref<BoxCollider2D> standingCollider;
    Ref<BoxCollider2D> duckingCollider;
    Ref<AudioSource> jumpAudioSource;  // optional, with the clip
    AudioClipPtr jumpAudioClip;
    Ref<Animator> animator;            // the first on the hero or its children when not set
    Ref<ParticleSystem> DustParticle;  // optional: dust at take-off and landing
    bool grounded = true;
    bool ducking = false;
    float jumpVelocity = 0.0f;
    float gravity = 144.0f;
    glm::vec3 startVector{0.0f};

    void jump();
    void duck();
    void stand();

    static constexpr float k_SlowRiseHeight = 3.0f;
    static constexpr float k_SlowRiseSpeed = 20.0f;

    static void DeclareSettings(Settings<JumpAndDuck>& s);

    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnCollisionExit2D(const Collision2D& collision) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Land();
    void Dust();
    void SetAnimatorBool(const char* name, bool value);
};

}  // namespace qmx::dash
