#include "dash/JumpAndDuck.h"

#include "dash/DashFlow.h"

#include "dash/DashInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/physics/2d/Collision2D.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(JumpAndDuck)

void JumpAndDuck::DeclareSettings(Settings<JumpAndDuck>& s) {
    s.Field("level", &JumpAndDuck::level)
        .Field("ground", &JumpAndDuck::ground)
        .Field("standingCollider", &JumpAndDuck::standingCollider)
        .Field("duckingCollider", &JumpAndDuck::duckingCollider)
        .Field("jumpAudioSource", &JumpAndDuck::jumpAudioSource)
        .Field("jumpAudioClip", &JumpAndDuck::jumpAudioClip)
        .Field("animator", &JumpAndDuck::animator)
        .Field("DustParticle", &JumpAndDuck::DustParticle)
        .Field("gravity", &JumpAndDuck::gravity);
}

void JumpAndDuck::Start() {
    if (!level) level = Level::Main();
    if (!ground) ground = Engine::Current().Find("Ground");
    if (!animator) animator = GetEntity()->GetComponentInChildren<Animator>();
    // Until the first take-off the landing spot is where the hero stands (a ground contact
    // at start puts it back there, not at the origin).
    startVector = GetEntity()->Position();
    if (standingCollider) standingCollider->SetEnabled(true);
    if (duckingCollider) duckingCollider->SetEnabled(false);
}

void JumpAndDuck::Update() {
    // Read in the air too: a touch that begins mid-jump is followed from its start.
    DashControls in = DashInput::Read();
    if (DashFlow::HoldsInput()) in = DashControls{};  // the tap that started play is no jump
    if (grounded) {
        if (in.jumpHeld || in.vertical > 0.0f || in.tapped) {
            jump();
            Dust();
        } else if (in.vertical < 0.0f || in.touchDuck) {
            duck();
        } else {
            stand();
        }
        return;
    }
    Entity* e = GetEntity();
    float dt = Time::deltaTime;
    e->Translate({0.0f, jumpVelocity * dt, 0.0f});
    jumpVelocity -= gravity * dt;
    float groundY = ground ? ground->Position().y : startVector.y;
    if (e->Position().y < groundY) {
        Land();
        Dust();
    } else if (e->Position().y > k_SlowRiseHeight && jumpVelocity > k_SlowRiseSpeed) {
        jumpVelocity = k_SlowRiseSpeed;
    }
}

void JumpAndDuck::Land() {
    grounded = true;
    GetEntity()->SetPosition(startVector);
    SetAnimatorBool("jumping", false);
}

void JumpAndDuck::jump() {
    if (!grounded) return;
    stand();
    if (jumpAudioSource && jumpAudioClip) jumpAudioSource->PlayOneShot(jumpAudioClip, 1.0f);
    startVector = GetEntity()->Position();
    grounded = false;
    float speed = level ? level->mainSpeed : 10.0f;
    jumpVelocity = speed / 10.0f + 40.0f;
    SetAnimatorBool("jumping", true);
}

void JumpAndDuck::duck() {
    if (!grounded || ducking) return;
    if (standingCollider) standingCollider->SetEnabled(false);
    if (duckingCollider) duckingCollider->SetEnabled(true);
    ducking = true;
    SetAnimatorBool("ducking", true);
}

void JumpAndDuck::stand() {
    if (!ducking) return;
    if (standingCollider) standingCollider->SetEnabled(true);
    if (duckingCollider) duckingCollider->SetEnabled(false);
    ducking = false;
    SetAnimatorBool("ducking", false);
}

void JumpAndDuck::OnCollisionEnter2D(const Collision2D& collision) {
    if (!ground || collision.entity != ground.Get()) return;
    // A contact that begins while the hero rises is its own box hand-over at take-off (a
    // ducking hero that jumps stands up first), not a landing.
    if (!grounded && jumpVelocity > 0.0f) return;
    Land();
}

void JumpAndDuck::OnCollisionExit2D(const Collision2D& collision) {
    if (!ground || collision.entity != ground.Get()) return;
    grounded = false;
    SetAnimatorBool("jumping", true);
}

void JumpAndDuck::SetAnimatorBool(const char* name, bool value) {
    if (Animator* a = animator.Get()) a->SetBool(name, value);
}

void JumpAndDuck::Dust() {
    if (ParticleSystem* p = DustParticle.Get()) p->Emit(30);
}

}  // namespace qmx::dash
