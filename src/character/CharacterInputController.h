#pragma once
// The runner entity the track manager carries along the track (the camera rides under it).
// It turns gestures into lane changes, jumps and slides, moves the collider node (with the
// model under it) sideways and up inside itself, places the blob shadow, and writes the
// runner's part of the run record: lives, fruit, premium currency, lane, jumping, sliding. It
// holds the power-up brought into the run (`inventory`) and the list of active power-ups.
//
// The track binds it to its run record and its controls when a run begins (Bind); it never
// names the track. Unbound (tests of the runner alone) it keeps a record of its own.
//
// Gestures, measured on the glass (points, 1/160 inch, from the screen's dpiScale): a swipe
// acts as soon as the finger is 4 mm from where it touched, or 2.7 mm within 0.15 s of
// touching (a flick) (vertical: lane up = -1 / down = +1; horizontal, ties included: slide),
// and the rest of that touch does nothing until the finger lifts; a touch that never went
// more than 1.6 mm from where it began and lifted within 0.5 s is a tap (jump). With the options'
// sideways touch layout, sideways swipes change lane, up jumps and down slides. Keys and the
// gamepad act through the actions "Left", "Right", "Jump" and "Slide" (profile/ControlActions: the
// player's keys). With "Hold to slide" a slide lasts as long as the key, pad button or finger
// that began it stays down.
#include <glm/glm.hpp>
#include <vector>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentType.h"
#include "run/Replay.h"
#include "run/RunControl.h"
#include "run/RunRules.h"
#include "run/RunState.h"

namespace qmx {

class Consumable;

class CharacterInputController : public Component {
    QMX_COMPONENT(CharacterInputController)
    static constexpr int k_StartingLane = 1;
    static constexpr glm::vec3 k_StartingPosition{0.0f, 0.0f, 2.0f};
    static constexpr float k_TrackSpeedToJumpAnimSpeedRatio = 0.6f;
    static constexpr float k_ShadowRaycastDistance = 100.0f;
    static constexpr float k_ShadowGroundOffset = 0.01f;
    // A point (CSS pixel, Android's dp) on a phone's glass is about 1/160 inch.
    static constexpr float k_MillimetresPerPoint = 25.4f / 160.0f;
    static constexpr float k_SwipeMillimetres = 4.0f;    // ~25 points
    static constexpr float k_FlickMillimetres = 2.7f;    // ~17 points ...
    static constexpr float k_FlickSeconds = 0.15f;       // ... reached this soon
    static constexpr float k_TapSlopMillimetres = 1.6f;  // ~10 points
    static constexpr float k_TapSeconds = 0.5f;
    // This screen's pixels per millimetre of finger travel.
    static float PixelsPerMillimetre();
    // Whether a touch that has gone `travel` pixels from its start, `seconds` after it began,
    // is a swipe now; whether one that went at most `travel` and lifted then is a tap.
    static bool IsSwipe(float travel, float seconds);
    static bool IsTap(float travel, float seconds);

    Ref<Character> character;  // this run's model
    Ref<CharacterCollider> characterCollider;
    Ref<Entity> blobShadow;
    float laneChangeSpeed = 1.0f;
    int32_t maxLife = RunRules::k_StartingLives;
    float jumpLength = 2.0f;
    float jumpHeight = 1.2f;
    float slideLength = 2.0f;
    AudioClipPtr slideSound;
    AudioClipPtr powerUpUseSound;
    Ref<AudioSource> powerupSource;
    // The power-up brought from the loadout and not used yet (its entity inactive), or none.
    Ref<Consumable> inventory;

    // --- the run record and the track's controls
    // The track's record and controls for this run; Unbind goes back to the runner's own.
    void Bind(RunState& run, RunControl& control);
    void Unbind();
    const RunState& run() const { return m_Bound ? *m_Bound : m_OwnRun; }
    // The track that carries the runner, or null when unbound.
    RunControl* runControl() const { return m_Control; }

    // --- run counters (the runner's part of the record)
    int32_t coins() const { return run().fruit; }
    int32_t premium() const { return run().premium; }
    int32_t currentLife() const { return run().lives; }
    void SetCoins(int32_t v) { Run().fruit = v; }
    void SetPremium(int32_t v) { Run().premium = v; }
    void SetCurrentLife(int32_t v) { Run().lives = v; }

    // Off while the game is paused: swipes, taps and keys then reach nothing here, and a
    // swipe begun before the pause does not finish after it.
    void SetInputEnabled(bool enabled);
    bool inputEnabled() const { return m_InputEnabled; }

    // --- power-ups
    // The active ones, in the order they started.
    const std::vector<Ref<Consumable>>& consumables() const { return m_ActiveConsumables; }
    std::vector<Ref<Consumable>>& consumables() { return m_ActiveConsumables; }
    // Activates a copy: a kind already active only restarts (the copy is destroyed);
    // otherwise the copy is parked, inactive, under this entity and started.
    void UseConsumable(Consumable* consumable);
    // Activates the reserve power-up, if any (the run screen's power-up button).
    void UseInventory();
    // Ends and destroys every active power-up.
    void CleanConsumable();
    // One frame of the active power-ups: each ticks; those that finished end, are destroyed
    // and leave the list, all in this call. The run screen calls it once a frame.
    void TickConsumables();

    // --- state
    bool isJumping() const { return run().jumping; }
    bool isSliding() const { return run().sliding; }
    int32_t currentLane() const { return run().lane; }
    glm::vec3 targetPosition() const { return m_TargetPosition; }
    // This frame's gestures.
    bool Tap() const { return m_Tap; }
    bool SwipeLeft() const { return m_SwipeLeft; }
    bool SwipeRight() const { return m_SwipeRight; }
    bool SwipeUp() const { return m_SwipeUp; }
    bool SwipeDown() const { return m_SwipeDown; }
    glm::vec2 SwipeDelta() const { return m_SwipeDelta; }

    // --- called by the track manager around a run
    void Init();
    void Begin();
    void StartRunning();
    void End();

    void StopMoving();
    void ChangeLane(int direction);
    void Jump();
    void Slide();
    void StopSliding();
    void CheatInvincible(bool invincible) { m_IsInvincible = invincible; }
    bool IsCheatInvincible() const { return m_IsInvincible; }
    // The character's animator, when the model has one.
    Animator* CharacterAnimator() const;

    static void DeclareSettings(Settings<CharacterInputController>& s) {
        s.Field("characterCollider", &CharacterInputController::characterCollider)
            .Field("blobShadow", &CharacterInputController::blobShadow)
            .Field("laneChangeSpeed", &CharacterInputController::laneChangeSpeed)
            .Field("maxLife", &CharacterInputController::maxLife)
            .Field("jumpLength", &CharacterInputController::jumpLength)
            .Field("jumpHeight", &CharacterInputController::jumpHeight)
            .Field("slideLength", &CharacterInputController::slideLength)
            .Field("slideSound", &CharacterInputController::slideSound)
            .Field("powerUpUseSound", &CharacterInputController::powerUpUseSound)
            .Field("powerupSource", &CharacterInputController::powerupSource);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void ReadTouches();
    void Swipe(glm::vec2 delta);
    void ReadKeys();
    void Act(RunAction action);
    bool SlideHeld() const;
    void PlaceShadow(Entity& collider);
    void BeginMove(float baseLength, float& start, int animatorFlag);
    void PlayOnce(const AudioClipPtr& clip);
    RunState& Run() { return m_Bound ? *m_Bound : m_OwnRun; }

    RunState m_OwnRun;
    RunState* m_Bound = nullptr;
    RunControl* m_Control = nullptr;
    std::vector<Ref<Consumable>> m_ActiveConsumables;
    // Gathered in each tick; kept so that a frame allocates nothing.
    std::vector<Consumable*> m_EndedConsumables;
    unsigned m_ObstacleLayer = 0;
    bool m_IsInvincible = false;
    float m_JumpStart = 0.0f;
    float m_SlideStart = 0.0f;
    Ref<AudioSource> m_Audio;
    glm::vec3 m_TargetPosition{0.0f};
    glm::vec2 m_StartingTouch{0.0f};
    float m_TouchBegan = 0.0f;   // unscaled time
    float m_TouchTravel = 0.0f;  // farthest from the start so far, pixels
    bool m_Tracking = false;     // the touch now down began while input was on
    bool m_SwipeUsed = false;    // this touch has made its swipe: ignored until it lifts
    bool m_TouchSlide = false;   // the touch now down began a slide
    bool m_InputEnabled = true;
    glm::vec2 m_SwipeDelta{0.0f};
    bool m_Tap = false, m_SwipeLeft = false, m_SwipeRight = false, m_SwipeUp = false,
         m_SwipeDown = false;
};

}  // namespace qmx
