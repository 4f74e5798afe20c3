#include "character/CharacterInputController.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "character/CharacterCollider.h"

#include "character/Consumable.h"
#include "character/RunTape.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Layers.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "profile/PlayerOptions.h"
#include "run/SinPi.h"

namespace qmx {

QMX_REGISTER_COMPONENT(CharacterInputController)

namespace {
// Animator entries by id, computed once.
const int s_DeadHash = Animator::StringToHash("Dead");
const int s_RunStartHash = Animator::StringToHash("runStart");
const int s_MovingHash = Animator::StringToHash("Moving");
const int s_JumpingHash = Animator::StringToHash("Jumping");
const int s_JumpingSpeedHash = Animator::StringToHash("JumpSpeed");
const int s_SlidingHash = Animator::StringToHash("Sliding");
}  // namespace

Animator* CharacterInputController::CharacterAnimator() const {
    Character* c = character.Get();
    return c ? c->animator.Get() : nullptr;
}

void CharacterInputController::PlayOnce(const AudioClipPtr& clip) {
    if (AudioSource* a = m_Audio.Get(); a && clip) a->PlayOneShot(clip);
}

// ---------------------------------------------------------------- run lifecycle

void CharacterInputController::Bind(RunState& run, RunControl& control) {
    m_Bound = &run;
    m_Control = &control;
}

void CharacterInputController::Unbind() {
    // The counters stay readable after the run, as the results screen shows them.
    if (m_Bound) m_OwnRun = *m_Bound;
    m_Bound = nullptr;
    m_Control = nullptr;
}

void CharacterInputController::Init() {
    GetEntity()->SetPosition(k_StartingPosition);
    // A magnet makes the coins it pulls children of this entity: room for them up front.
    GetEntity()->ReserveChildren(GetEntity()->ChildCount() + 64);
    RunState& run = Run();
    run.lane = k_StartingLane;
    run.jumping = run.sliding = false;
    m_TargetPosition = glm::vec3(0.0f);
    if (CharacterCollider* c = characterCollider.Get())
        c->GetEntity()->SetLocalPosition(glm::vec3(0.0f));
    run.lives = maxLife;
    m_Audio = GetEntity()->GetComponent<AudioSource>();
    m_ObstacleLayer = Layers::Mask(RunRules::k_ObstacleLayer);
}

void CharacterInputController::Begin() {
    if (Animator* a = CharacterAnimator()) a->SetBool(s_DeadHash, false);
    if (CharacterCollider* c = characterCollider.Get()) c->Init();
    // Always empty here in practice (the run's end cleans up); ending leftovers properly keeps
    // a stale doubler out of the multiplier chain.
    CleanConsumable();
}

void CharacterInputController::StartRunning() {
    if (Animator* a = CharacterAnimator()) {
        a->Play(s_RunStartHash);
        a->SetBool(s_MovingHash, true);
    }
}

void CharacterInputController::End() {
    CleanConsumable();
    // Fruit still on its way to the character belongs to the run that is over: left here it
    // would be collected, and counted, in the next one.
    if (CharacterCollider* c = characterCollider.Get()) {
        for (const Ref<Entity>& ref : c->magnetCoins)
            if (Entity* e = ref.Get()) Destroy(e);
        c->magnetCoins.clear();
    }
}

// ---------------------------------------------------------------- power-ups

void CharacterInputController::UseConsumable(Consumable* consumable) {
    if (!consumable) return;
    if (CharacterCollider* c = characterCollider.Get())
        if (AudioSource* a = c->audio(); a && powerUpUseSound) a->PlayOneShot(powerUpUseSound);
    for (const Ref<Consumable>& ref : m_ActiveConsumables) {
        Consumable* running = ref.Get();
        if (!running || typeid(*running) != typeid(*consumable)) continue;
        // One copy of a kind at a time: picking up another only restarts its timer.
        running->ResetTime();
        if (running != consumable) Destroy(consumable->GetEntity());
        return;
    }
    Entity* e = consumable->GetEntity();
    e->SetParent(GetEntity(), false);
    e->SetActive(false);  // it only carries the behaviour
    m_ActiveConsumables.emplace_back(consumable);
    consumable->Started(*this);
}

void CharacterInputController::UseInventory() {
    Consumable* held = inventory.Get();
    if (!held) return;
    inventory.Reset();
    UseConsumable(held);
}

void CharacterInputController::CleanConsumable() {
    // All of them end together: none hands its sound back to another that is ending too.
    for (const Ref<Consumable>& ref : m_ActiveConsumables)
        if (Consumable* c = ref.Get()) c->Expire();
    for (const Ref<Consumable>& ref : m_ActiveConsumables) {
        Consumable* c = ref.Get();
        if (!c) continue;
        c->Ended(*this);
        Destroy(c->GetEntity());
    }
    m_ActiveConsumables.clear();
}

void CharacterInputController::TickConsumables() {
    m_EndedConsumables.clear();
    for (const Ref<Consumable>& ref : m_ActiveConsumables) {
        Consumable* c = ref.Get();
        if (!c) continue;
        c->Tick(*this);
        if (!c->active()) m_EndedConsumables.push_back(c);
    }
    for (Consumable* c : m_EndedConsumables) {
        c->Ended(*this);
        Destroy(c->GetEntity());
        std::erase_if(m_ActiveConsumables, [c](const Ref<Consumable>& r) { return r == c; });
    }
}

// The runner is switched on for a run and off after it: so is its shadow.
void CharacterInputController::OnEnable() {
    if (Entity* shadow = blobShadow.Get()) shadow->SetActive(true);
}

void CharacterInputController::OnDisable() {
    if (Entity* shadow = blobShadow.Get()) shadow->SetActive(false);
}

void CharacterInputController::StopMoving() {
    if (m_Control) m_Control->StopMove();
    if (Animator* a = CharacterAnimator()) a->SetBool(s_MovingHash, false);
}

// ---------------------------------------------------------------- actions

void CharacterInputController::ChangeLane(int direction) {
    RunState& run = Run();
    if (!m_Control || !run.moving) return;
    PlayOnce(slideSound);
    int lane = run.lane + direction;
    if (lane < 0 || lane > 2) return;
    run.lane = lane;
    m_TargetPosition = glm::vec3(run.laneOffset * static_cast<float>(lane - 1), 0.0f, 0.0f);
}

// A jump or a slide covers its base length times (1 + speed ratio) of track; the animation
// speed follows, and `start` is where on the track it begins.
void CharacterInputController::BeginMove(float baseLength, float& start, int flag) {
    const RunState& r = run();
    float length = baseLength * (1.0f + r.speedRatio);
    start = r.distance;
    if (Animator* a = CharacterAnimator()) {
        a->SetFloat(s_JumpingSpeedHash, k_TrackSpeedToJumpAnimSpeedRatio * r.speed / length);
        a->SetBool(flag, true);
    }
}

void CharacterInputController::Jump() {
    if (run().jumping) return;
    if (run().sliding) StopSliding();
    BeginMove(jumpLength, m_JumpStart, s_JumpingHash);
    if (Character* c = character.Get()) PlayOnce(c->jumpSound);
    Run().jumping = true;
}

void CharacterInputController::Slide() {
    if (run().sliding) return;
    BeginMove(slideLength, m_SlideStart, s_SlidingHash);
    PlayOnce(slideSound);
    Run().sliding = true;
    if (CharacterCollider* c = characterCollider.Get()) c->Slide(true);
}

void CharacterInputController::StopSliding() {
    if (!run().sliding) return;
    if (Animator* a = CharacterAnimator()) a->SetBool(s_SlidingHash, false);
    Run().sliding = false;
    if (CharacterCollider* c = characterCollider.Get()) c->Slide(false);
}

// ---------------------------------------------------------------- per frame

// Finger travel is judged in millimetres on the glass: a screen pixel is 1/dpiScale of a
// point (a CSS pixel in the browser), and a phone's point is about 1/160 inch.
float CharacterInputController::PixelsPerMillimetre() {
    float scale = Screen::dpiScale > 0.0f ? Screen::dpiScale : 1.0f;
    return scale / k_MillimetresPerPoint;
}

bool CharacterInputController::IsSwipe(float travel, float seconds) {
    float perMm = PixelsPerMillimetre();
    return travel >= k_SwipeMillimetres * perMm ||
           (travel >= k_FlickMillimetres * perMm && seconds <= k_FlickSeconds);
}

bool CharacterInputController::IsTap(float travel, float seconds) {
    return travel <= k_TapSlopMillimetres * PixelsPerMillimetre() && seconds <= k_TapSeconds;
}

void CharacterInputController::Swipe(glm::vec2 delta) {
    bool sideways = PlayerOptions::Get().touchLayout == TouchLayout::Sideways;
    if (std::fabs(delta.y) > std::fabs(delta.x)) {
        (delta.y >= 0.0f ? m_SwipeUp : m_SwipeDown) = true;
        if (!sideways) {
            Act(m_SwipeUp ? RunAction::LaneLeft : RunAction::LaneRight);
        } else if (m_SwipeUp) {
            Act(RunAction::Jump);  // jumps below, as a tap would
        } else {
            Act(RunAction::Slide);
            m_TouchSlide = true;
        }
    } else {
        (delta.x >= 0.0f ? m_SwipeRight : m_SwipeLeft) = true;
        if (sideways) {
            Act(m_SwipeRight ? RunAction::LaneRight : RunAction::LaneLeft);
        } else {
            Act(RunAction::Slide);
            m_TouchSlide = true;
        }
    }
}

void CharacterInputController::ReadTouches() {
    if (Input::gameTouchCount() < 1) return;
    Touch touch = Input::GetGameTouch(0);
    const float now = Time::unscaledTime;
    if (touch.phase == TouchPhase::Began) {
        m_StartingTouch = touch.position;
        m_TouchBegan = now;
        m_TouchTravel = 0.0f;
        m_Tracking = true;
        m_SwipeUsed = false;
    }
    // A touch begun before input was switched on (or on a pause menu) is nobody's gesture.
    if (!m_Tracking) return;
    // The finger moved (or lifted) some time during the last frame: at the least this long
    // after it touched. A slow frame never turns a quick tap into a long press.
    const float elapsed = std::max(0.0f, now - Time::unscaledDeltaTime - m_TouchBegan);
    m_SwipeDelta = touch.position - m_StartingTouch;
    m_TouchTravel = std::max(m_TouchTravel, glm::length(m_SwipeDelta));
    // Decided on the frame the finger gets far enough, lifting or not; the rest of that touch
    // does nothing (one action per touch, however far it goes on).
    if (!m_SwipeUsed && touch.phase != TouchPhase::Canceled &&
        IsSwipe(glm::length(m_SwipeDelta), elapsed)) {
        Swipe(m_SwipeDelta);
        m_SwipeUsed = true;
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        // A finger always moves a little: a touch that stayed within the slop and was short is a
        // tap. A sideways-layout swipe up may have asked for the jump already.
        if (touch.phase == TouchPhase::Ended)
            m_Tap = m_Tap || (!m_SwipeUsed && IsTap(m_TouchTravel, elapsed));
        m_Tracking = false;
        m_SwipeUsed = false;
        m_TouchSlide = false;
    }
}

// The runner's actions: the player's keys from the options, and the gamepad.
void CharacterInputController::ReadKeys() {
    if (Input::GetButtonDown("Left")) Act(RunAction::LaneLeft);
    if (Input::GetButtonDown("Right")) Act(RunAction::LaneRight);
    if (Input::GetButtonDown("Jump")) Act(RunAction::Jump);
    if (Input::GetButtonDown("Slide")) Act(RunAction::Slide);
}

// One of the runner's actions, from the player or from the tape. A jump is asked for here and
// made once, after all of this frame's input is read (a tap and a key in one frame jump once).
void CharacterInputController::Act(RunAction action) {
    if (m_Control && action != RunAction::Jump) RunTape::Note(action, ActionPhase::Update);
    switch (action) {
        case RunAction::LaneLeft:
            ChangeLane(-1);
            break;
        case RunAction::LaneRight:
            ChangeLane(1);
            break;
        case RunAction::Jump:
            m_Tap = true;
            break;
        case RunAction::Slide:
            Slide();
            break;
        case RunAction::SlideHeld:
        case RunAction::SlideReleased:
            RunTape::SetSlideHeld(action == RunAction::SlideHeld);
            break;
        default:
            break;
    }
}

bool CharacterInputController::SlideHeld() const {
    if (m_Control && RunTape::playing()) return RunTape::slideHeld();
    if (!PlayerOptions::Get().holdToSlide) return false;
    return Input::GetButton("Slide") || (m_TouchSlide && Input::gameTouchCount() > 0);
}

void CharacterInputController::SetInputEnabled(bool enabled) {
    m_InputEnabled = enabled;
    m_Tracking = false;
    m_SwipeUsed = false;
}

void CharacterInputController::Update() {
    m_Tap = m_SwipeLeft = m_SwipeRight = m_SwipeUp = m_SwipeDown = false;
    m_SwipeDelta = glm::vec2(0.0f);
    // A run played from its tape does what the tape says, whatever the player touches.
    if (m_Control && RunTape::playing()) {
        RunTape::Take(ActionPhase::Update, RunTape::IsRunnerAction,
                      [this](RunAction a) { Act(a); });
    } else {
        if (m_InputEnabled) {
            ReadTouches();
            ReadKeys();
        }
        // "Hold to slide": the holding is part of the run, noted when it changes.
        if (m_Control && RunTape::recording())
            if (bool held = SlideHeld(); held != RunTape::slideHeld())
                Act(held ? RunAction::SlideHeld : RunAction::SlideReleased);
    }
    if (m_Tap) {
        if (m_Control) RunTape::Note(RunAction::Jump, ActionPhase::Update);
        Jump();
    }

    RunState& run = Run();
    const float ratio = run.speedRatio;
    const float distance = run.distance;
    // With "Hold to slide" a slide lasts at least its length and for as long as it is held.
    if (run.sliding && (distance - m_SlideStart) / (slideLength * (1.0f + ratio)) >= 1.0f &&
        !SlideHeld())
        StopSliding();

    float height = 0.0f;
    if (run.jumping) {
        if (m_Control && run.moving) {
            float jump = (distance - m_JumpStart) / (jumpLength * (1.0f + ratio));
            if (jump >= 1.0f) {
                run.jumping = false;
                if (Animator* a = CharacterAnimator()) a->SetBool(s_JumpingHash, false);
            } else {
                height = SinPi(jump) * jumpHeight;
            }
        } else {
            // Stopped by a hit (or still counting down): the jump ends where it is.
            run.jumping = false;
            if (Animator* a = CharacterAnimator()) a->SetBool(s_JumpingHash, false);
        }
    }

    CharacterCollider* cc = characterCollider.Get();
    if (!cc) return;
    Entity& node = *cc->GetEntity();
    glm::vec3 target(m_TargetPosition.x, height, 0.0f);
    glm::vec3 to = target - node.LocalPosition();
    float step = laneChangeSpeed * Time::deltaTime;
    float d = glm::length(to);
    node.SetLocalPosition(d <= step ? target : node.LocalPosition() + to / d * step);
}

void CharacterInputController::LateUpdate() {
    // After the track has carried the runner on this frame, so the shadow does not trail it.
    if (CharacterCollider* cc = characterCollider.Get()) PlaceShadow(*cc->GetEntity());
}

void CharacterInputController::PlaceShadow(Entity& collider) {
    Entity* shadow = blobShadow.Get();
    if (!shadow) return;
    glm::vec3 from = collider.Position() + glm::vec3(0.0f, 1.0f, 0.0f);
    RaycastHit hit;
    if (Physics::Raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), k_ShadowRaycastDistance, hit,
                         m_ObstacleLayer))
        shadow->SetPosition(hit.point + glm::vec3(0.0f, k_ShadowGroundOffset, 0.0f));
    else
        shadow->SetPosition({collider.Position().x, k_ShadowGroundOffset, collider.Position().z});
}

}  // namespace qmx
