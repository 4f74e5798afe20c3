/*
 * Runs the shared life of a power-up: Started zeroes the clock, plays the sound and attaches the
 * effect, Tick adds up time and clears the active flag, and Ended removes a looping effect and
 * settles who owns the sound source. Tick only marks the end; calling Ended is up to the caller.
 */
#include "character/Consumable.h"

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace qmx {

namespace {
// Read from the template, so it works without a spawned copy; false when the effect has no
// particle system.
bool Loops(const TemplateRef& effect) {
    const ParticleSystem* p = effect.Prototype<ParticleSystem>();
    return p && p->loop;
}
}  // namespace

void Consumable::Started(CharacterInputController& controller) {
    m_SinceStart = 0.0f;
    if (activatedSound) {
        if (AudioSource* source = controller.powerupSource.Get()) {
            source->clip = activatedSound;
            source->Play();
        }
    }
    const Template* effect = activatedParticle.Get();
    CharacterCollider* collider = controller.characterCollider.Get();
    if (effect && collider) {
        Entity* node = collider->GetEntity();
        Entity* spawned = node->GetScene()->Instantiate(*effect, node);
        // Placed at the template root's own offset, now relative to the character.
        spawned->SetLocalPosition(effect->Root()->LocalPosition());
        m_ParticleSpawned = spawned;
        if (const ParticleSystem* p = activatedParticle.Prototype<ParticleSystem>(); p && !p->loop)
            Destroy(spawned, p->duration);
    }
}

void Consumable::Tick(CharacterInputController&) {
    m_SinceStart += Time::deltaTime;
    // Reached, not passed, is enough: a duration of 0 ends on the first tick.
    if (m_SinceStart >= duration) m_Active = false;
}

void Consumable::Ended(CharacterInputController& controller) {
    // A one-shot effect has destroyed itself already.
    if (Entity* spawned = m_ParticleSpawned.Get(); spawned && Loops(activatedParticle))
        Destroy(spawned);
    m_ParticleSpawned.Reset();
    AudioSource* source = controller.powerupSource.Get();
    if (!source) return;
    // Stops the source only if it still holds this clip, as a later power-up may have taken it
    // over.
    if (activatedSound && source->clip == activatedSound) source->Stop();
    // The sound of a power-up still running takes over again; the last in the list wins.
    for (const Ref<Consumable>& ref : controller.consumables()) {
        Consumable* other = ref.Get();
        // Skips itself by pointer as well as by flag, since its own flag may still be set when it
        // is ended early.
        if (!other || other == this || !other->active() || !other->activatedSound) continue;
        source->clip = other->activatedSound;
        source->Play();
    }
}

}  // namespace qmx
