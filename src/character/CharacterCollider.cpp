/*
 * Turns trigger contacts into changes to the run: OnTriggerEnter passes a contact to Collect, Hit
 * or the controller, and the coin counts and lives are kept by the controller, not here. Update
 * draws the entities in magnetCoins towards this one each frame; this class takes entries off that
 * list but never adds them. Invincibility is one flag: Hit obeys it, while InvincibleTimer raises
 * it, drives the blink and lowers it again. Awake caches the box and the audio source used later,
 * and Init has to run before a blink can show.
 */
#include "character/CharacterCollider.h"

#include <algorithm>
#include "platform/data/ComponentType.h"

#include "character/CharacterInputController.h"
#include "character/Coin.h"
#include "character/Consumable.h"
#include "platform/core/Engine.h"
#include "platform/core/Saturate.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Pooler.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Comfort.h"

namespace qmx {

QMX_REGISTER_COMPONENT(CharacterCollider)

void CharacterCollider::DeclareSettings(Settings<CharacterCollider>& s) {
    s.Field("controller", &CharacterCollider::controller)
        .Field("koParticle", &CharacterCollider::koParticle)
        .Field("pickupParticle", &CharacterCollider::pickupParticle)
        .Field("coinSound", &CharacterCollider::coinSound)
        .Field("premiumSound", &CharacterCollider::premiumSound);
}

namespace {
const int s_HitHash = Animator::StringToHash("Hit");
int s_BlinkingValueId = -1;

constexpr float k_SteadyInvincibleTint = 0.4f;
constexpr int k_HitVibration = 80;  // milliseconds

// The id stays -1 until Init looks it up, so earlier calls do nothing. The value is global to
// rendering, not held per runner.
void SetBlink(float value) {
    if (s_BlinkingValueId >= 0) RenderSettings::SetGlobalFloat(s_BlinkingValueId, value);
}
}  // namespace

void CharacterCollider::Awake() {
    m_Collider = GetEntity()->GetComponent<BoxCollider>();
    m_Audio = GetEntity()->GetComponent<AudioSource>();
    magnetCoins.reserve(64);  // a magnet's pull never grows the list mid-run
}

void CharacterCollider::Init() {
    if (Entity* ko = koParticle.Get()) ko->SetActive(false);
    s_BlinkingValueId = RenderSettings::GlobalId("_BlinkingValue");
    // Lowering the flag also ends an InvincibleTimer still waiting from before, since its loop
    // tests the flag when it resumes.
    m_Invincible = false;
}

// Keeps no record of the current shape, so calls with true and false must alternate; the
// controller's Slide and StopSliding test the run's sliding flag before calling.
void CharacterCollider::Slide(bool sliding) {
    BoxCollider* box = m_Collider.Get();
    if (!box) return;
    // The bottom of the box stays put: sliding halves it downwards, standing restores it.
    if (sliding) {
        box->size *= k_SlidingColliderScale;
        // Uses the height already halved: a box 2 high centred at y 1 becomes 1 high centred at
        // 0.5, its bottom still at 0.
        box->center -= glm::vec3(0.0f, box->size.y * 0.5f, 0.0f);
    } else {
        // The centre moves before the size grows because the shift is half the short height: 0.5 +
        // 0.5 gives 1 again. With the lines swapped it would end at 1.5.
        box->center += glm::vec3(0.0f, box->size.y * 0.5f, 0.0f);
        box->size *= k_NotSlidingColliderScale;
    }
}

void CharacterCollider::SetInvincible(float timer) {
    StartRoutine(InvincibleTimer(timer));
}

Routine CharacterCollider::InvincibleTimer(float timer) {
    m_Invincible = true;
    float elapsed = 0.0f, sinceToggle = 0.0f, blink = 1.0f;
    while (elapsed < timer && m_Invincible) {
        // With reduced motion the runner shows a steady pale tint instead of blinking.
        SetBlink(Comfort::reduceMotion ? k_SteadyInvincibleTint : blink);
        co_await NextFrame();
        elapsed += Time::deltaTime;
        sinceToggle += Time::deltaTime;
        // The count restarts from zero, dropping the excess, so a phase lasts whole frames: at
        // 0.04 s a frame it flips on the third, after 0.12 s.
        if (sinceToggle > 0.1f) {
            sinceToggle = 0.0f;
            blink = 1.0f - blink;
        }
    }
    SetBlink(0.0f);
    m_Invincible = false;
}

void CharacterCollider::Update() {
    if (magnetCoins.empty()) return;
    glm::vec3 target = GetEntity()->Position();
    float step = k_MagnetSpeed * Time::deltaTime;
    for (const Ref<Entity>& ref : magnetCoins) {
        Entity* coin = ref.Get();
        if (!coin) continue;
        glm::vec3 to = target - coin->Position();
        float d = glm::length(to);
        // Landing exactly on the target stops a coin overshooting, and also covers d = 0, which
        // would divide by zero. At 0.02 s a frame the step is 0.2, so a coin 0.15 away arrives
        // now.
        coin->SetPosition(d <= step ? target : coin->Position() + to / d * step);
    }
    // Fruit that went back to the pool or was destroyed meanwhile no longer follows.
    std::erase_if(magnetCoins, [](const Ref<Entity>& r) { return !r.Get(); });
}

void CharacterCollider::OnTriggerEnter(Collider* other) {
    if (!other) return;
    switch (other->Layer()) {
        case RunRules::k_PickupLayer:
            Collect(*other);
            break;
        case RunRules::k_ObstacleLayer:
            Hit(*other);
            break;
        case RunRules::k_PowerupLayer:
            if (Consumable* c = other->GetEntity()->GetComponent<Consumable>())
                if (CharacterInputController* ctrl = controller.Get()) ctrl->UseConsumable(c);
            break;
        default:
            break;
    }
}

void CharacterCollider::SpawnPickupEffect(const glm::vec3& at) {
    if (const Template* t = pickupParticle.Get())
        GetEntity()->GetScene()->Instantiate(*t, at + glm::vec3(0.0f, 0.5f, 0.0f),
                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CharacterCollider::Collect(Collider& c) {
    Entity* e = c.GetEntity();
    std::erase_if(magnetCoins, [e](const Ref<Entity>& r) { return r.Get() == e; });
    Coin* coin = e->GetComponent<Coin>();
    if (!coin) return;
    CharacterInputController* ctrl = controller.Get();
    // Read the position before the entity is pooled or destroyed below. Without a controller the
    // effect and sound still play, but nothing is counted.
    SpawnPickupEffect(e->Position());
    if (coin->isPremium) {
        Destroy(e);
        if (ctrl) ctrl->SetPremium(SaturatingAdd(ctrl->premium(), 1));
        if (AudioSource* a = m_Audio.Get(); a && premiumSound) a->PlayOneShot(premiumSound);
    } else {
        if (Coin::coinPool)
            Coin::coinPool->Free(e);
        else
            Destroy(e);
        if (ctrl) ctrl->SetCoins(SaturatingAdd(ctrl->coins(), 1));
        if (AudioSource* a = m_Audio.Get(); a && coinSound) a->PlayOneShot(coinSound);
    }
}

void CharacterCollider::Hit(Collider& c) {
    CharacterInputController* ctrl = controller.Get();
    // Leaves before the obstacle's collider is switched off, so an invincible runner passes
    // through and the obstacle stays as it was.
    if (m_Invincible || (ctrl && ctrl->IsCheatInvincible())) return;
    if (ctrl) ctrl->StopMoving();
    c.SetEnabled(false);  // the same obstacle cannot hit twice
    Entity* e = c.GetEntity();
    RunControl* run = ctrl ? ctrl->runControl() : nullptr;
    std::string obstacleType;
    if (run)
        obstacleType = run->ObstacleImpacted(*e);
    else
        Destroy(e);
    if (!ctrl) return;

    // Going from 2 lives to 1 starts the invincible time and returns; going from 1 to 0 falls
    // through to the death record, with no invincibility.
    ctrl->SetCurrentLife(ctrl->currentLife() - 1);
    Comfort::Vibrate(k_HitVibration);
    Character* character = ctrl->character.Get();
    if (Animator* a = ctrl->CharacterAnimator()) a->SetTrigger(s_HitHash);
    AudioSource* audio = m_Audio.Get();
    if (ctrl->currentLife() > 0) {
        if (audio && character && character->hitSound) audio->PlayOneShot(character->hitSound);
        SetInvincible(k_DefaultInvinsibleTime);
        return;
    }
    if (audio && character && character->deathSound) audio->PlayOneShot(character->deathSound);
    const RunState& state = ctrl->run();
    m_DeathData.character = character ? character->characterName : "";
    m_DeathData.themeUsed = state.theme;
    m_DeathData.obstacleType = obstacleType;
    m_DeathData.coins = state.fruit;
    m_DeathData.premium = state.premium;
    m_DeathData.score = state.score;
    m_DeathData.worldDistance = state.distance;
}

}  // namespace qmx
