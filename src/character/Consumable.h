#pragma once
// A power-up: a timed effect on the run. Each kind derives from this and exists as a template
// in the power-up catalog; the copy the runner picks up (or brings from the loadout) is
// handed to the controller's `UseConsumable`, which parks its entity, inactive, under the
// controller and starts it. The run screen ticks it every frame until `duration` seconds have
// passed, then ends and destroys it.
//
// The base behaviour plays `activatedSound` on the controller's `powerupSource` while the
// power-up is active and attaches `activatedParticle` to the character; when one ends, the
// sound of the last power-up still active (in list order) takes over the source.
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/data/ComponentType.h"
#include "platform/data/TemplateRef.h"
#include "profile/ConsumableType.h"

namespace qmx {

class CharacterInputController;

class Consumable : public Component {
public:
    float duration = 0.0f;          // seconds the power-up stays active
    std::string icon;               // UI sprite: PNG path, image name or "shape:..."
    AudioClipPtr activatedSound;    // optional
    TemplateRef activatedParticle;  // optional
    bool canBeSpawned = true;       // the track may place this kind

    bool active() const { return m_Active; }
    float timeActive() const { return m_SinceStart; }
    void ResetTime() { m_SinceStart = 0.0f; }

    virtual ConsumableType GetConsumableType() const = 0;
    virtual std::string GetConsumableName() const = 0;
    virtual int32_t GetPrice() const = 0;        // fruit
    virtual int32_t GetPremiumCost() const = 0;  // premium currency
    virtual void Started(CharacterInputController& controller);
    virtual void Tick(CharacterInputController& controller);
    virtual void Ended(CharacterInputController& controller);

    // Marks the power-up as over before its time (the run is being cleaned up), so that
    // ending the others does not hand the sound back to it.
    void Expire() { m_Active = false; }

protected:
    template <class T>
    static void DeclareConsumable(Settings<T>& s) {
        s.Field("duration", &Consumable::duration)
            .Field("icon", &Consumable::icon)
            .Field("activatedSound", &Consumable::activatedSound)
            .Field("activatedParticle", &Consumable::activatedParticle)
            .Field("canBeSpawned", &Consumable::canBeSpawned);
    }

private:
    bool m_Active = true;
    float m_SinceStart = 0.0f;
    Ref<Entity> m_ParticleSpawned;
};

}  // namespace qmx
