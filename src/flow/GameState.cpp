#include "flow/GameState.h"

#include <algorithm>

#include <cmath>

#include "character/CharacterInputController.h"
#include "character/Consumable.h"
#include "character/RunTape.h"
#include "flow/CoachPrompt.h"
#include "flow/GameManager.h"
#include "flow/MusicPlayer.h"
#include "flow/PowerupIcon.h"
#include "flow/ReplayPlayer.h"
#include "flow/RuleChoices.h"
#include "flow/RuleRunSummary.h"
#include "missions/RankedRun.h"
#include "platform/audio/AudioListener.h"
#include "run/ReplayCodec.h"
#include "track/ReplayFiles.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "track/TrackManager.h"

namespace qmx {

QMX_REGISTER_COMPONENT(GameState)

TrackManager* GameState::Track() const {
    TrackManager* track = trackManager.Get();
    return track ? track : TrackManager::instance();
}

namespace {
const int s_DeadHash = Animator::StringToHash("Dead");
constexpr float k_DeathSequenceSeconds = 2.0f;
}  // namespace

void GameState::Enter(AState*) {
    m_Running = true;
    m_Paused = false;
    m_Finished = false;
    m_ShownScore = m_ShownDistance = m_ShownCoins = m_ShownLives = -1;
    m_ShownPremium = m_ShownMultiplier = m_ShownCountdown = -1;
    m_ShownLesson = -1;
    m_ResumeIn = -1.0f;
    hud.Show(true);
    pauseMenu.Show(false);
    hud.Wire("Pause", [this] { Pause(); });
    const bool playing = RunTape::playing();
    if (Entity* root = hud.root.Get()) {
        if (Entity* pause = root->FindChild("Pause")) pause->SetActive(!playing);
        Entity* lives = root->FindChild("Lives");
        for (int i = 0; i < k_MaxLives; ++i) {
            Entity* heart =
                lives && i < static_cast<int>(lives->ChildCount()) ? lives->Child(i) : nullptr;
            m_LifeHearts[i] = heart ? heart->GetComponent<UIImage>() : nullptr;
        }
        m_Countdown = root->FindChild("Countdown");
        m_Coach = root->FindChild("Coach");
        if (Entity* coach = m_Coach.Get()) coach->SetActive(false);
        m_PowerupZone = root->FindChild("Powerups");
        Entity* use = root->FindChild("UsePowerup");
        m_InventoryButton = use;
        Entity* icon = use ? use->FindChild("Icon") : nullptr;
        m_InventoryIcon = icon ? icon->GetComponent<UIImage>() : nullptr;
        // The reserve power-up belongs to the runner, not to this state.
        if (use && use->GetComponent<Button>())
            hud.Wire("UsePowerup", [this] {
                if (!RunTape::playing()) UsePowerup();
            });
    }
    m_PowerupIcons.clear();
    pauseMenu.Wire("Panel/Resume", [this] { Resume(); });
    pauseMenu.Wire("Panel/Quit", [this] { QuitToLoadout(); });
    if (TrackManager* track = Track()) {
        // A new run starts with full lives; a second chance keeps the one it was given.
        CharacterInputController* c = track->characterController.Get();
        const bool rerun = track->isRerun();
        if (c && !rerun) c->SetCurrentLife(c->maxLife);
        // A run played from its tape has the rules it was recorded with.
        if (playing && !rerun) currentModifier = RuleNamed(RunTape::tape().rule);
        if (rerun) RunTape::Note(RunAction::SecondChance);
        // Before the track begins, so that a rule can seed it.
        std::shared_ptr<Modifier> rules = currentModifier;
        rules->OnRunStart(*this);
        track->Begin();
        if (!rerun && RunTape::recording()) RunTape::tape().rule = ruleLabel;
        m_ReplayView.Show(hud.root.Get(), track->runSeed(), ReplayPlayer::watching(),
                          [this] { ReplayPlayer::Close(*this); });
    }
    MusicPlayer::PlayTheme(gameTheme, *this);
    Tick();
}

void GameState::Exit(AState*) {
    m_Running = false;
    m_ResumeIn = -1.0f;
    if (m_Paused) {
        // Left from the pause menu: time and audio go back, the world does not move again.
        m_WasMoving = false;
        Resume();
    }
    hud.Show(false);
    pauseMenu.Show(false);
    m_ReplayView.Hide();
    for (const Ref<PowerupIcon>& icon : m_PowerupIcons)
        if (PowerupIcon* i = icon.Get()) Destroy(i->GetEntity());
    m_PowerupIcons.clear();
    // The world stays behind the results; the game-over screen tears it down when it is left.
}

void GameState::Tick() {
    // The run screen's actions the tape holds for this point of the frame.
    RunTape::Take(
        ActionPhase::Update, [](RunAction a) { return !RunTape::IsRunnerAction(a); },
        [this](RunAction a) { ActFromTape(a); });
    m_ReplayView.Update(ReplayPlayer::over());
    if (m_Finished) return;
    TrackManager* track = Track();
    if (!track) return;
    CharacterInputController* controller = track->characterController.Get();
    if (controller && track->run().lives <= 0) {
        if (Entity* root = hud.root.Get())
            if (Entity* pause = root->FindChild("Pause")) pause->SetActive(false);
        controller->CleanConsumable();
        if (Animator* a = controller->CharacterAnimator()) a->SetBool(s_DeadHash, true);
        if (CharacterCollider* c = controller->characterCollider.Get())
            if (Entity* ko = c->koParticle.Get()) ko->SetActive(true);
        m_Finished = true;  // the death check fires once
        StartRoutine(WaitForGameOver());
    }
    if (controller) {
        controller->TickConsumables();
        SyncPowerupIcons(*controller);
    }
    if (m_ResumeIn >= 0.0f) {
        m_ResumeIn -= Time::deltaTime;
        if (m_ResumeIn < 0.0f) {
            m_ResumeIn = -1.0f;
            track->StartMove(false);
            if (controller) controller->SetInputEnabled(true);
        }
    }
    // The keyboard's and the gamepad's own keys for the two run buttons; a pad pulled out
    // during a run pauses it, as leaving the app does.
    if (m_Running && !m_Paused && !m_Finished && !RunTape::playing()) {
        if (Input::GetButtonDown("Pause") || Input::GamepadDisconnected())
            Pause();
        else if (controller && Input::GetButtonDown("UsePowerup"))
            UsePowerup();
    }
    // The upper stems of the music follow the run's speed while the track moves.
    if (const RunState& run = track->run(); run.moving)
        if (MusicPlayer* music = MusicPlayer::instance()) music->UpdateVolumes(run.speedRatio);
    UpdateUI(*track);
    std::shared_ptr<Modifier> rules = currentModifier;
    rules->OnRunTick(*this);
}

// An icon for each active power-up, in the order they started; an icon whose power-up is
// gone (it finished this frame) goes with it.
void GameState::SyncPowerupIcons(const CharacterInputController& controller) {
    const std::vector<Ref<Consumable>>& active = controller.consumables();
    auto isActive = [&active](const Consumable* c) {
        for (const Ref<Consumable>& r : active)
            if (c && r.Get() == c) return true;
        return false;
    };
    bool changed = false;
    for (size_t i = 0; i < m_PowerupIcons.size();) {
        PowerupIcon* icon = m_PowerupIcons[i].Get();
        if (icon && isActive(icon->linkedConsumable.Get())) {
            ++i;
            continue;
        }
        if (icon) Destroy(icon->GetEntity());
        m_PowerupIcons.erase(m_PowerupIcons.begin() + static_cast<long>(i));
        changed = true;
    }
    Entity* zone = m_PowerupZone.Get();
    for (const Ref<Consumable>& ref : active) {
        Consumable* c = ref.Get();
        if (!c || !powerupIconTemplate || !zone) continue;
        bool shown = false;
        for (const Ref<PowerupIcon>& i : m_PowerupIcons)
            if (PowerupIcon* p = i.Get(); p && p->linkedConsumable.Get() == c) shown = true;
        if (shown) continue;
        Entity* e = zone->GetScene()->Instantiate(*powerupIconTemplate.Get());
        e->SetParent(zone, false);
        if (PowerupIcon* made = e->GetComponent<PowerupIcon>()) {
            made->linkedConsumable = c;
            m_PowerupIcons.emplace_back(made);
        } else {
            Destroy(e);
        }
        changed = true;
    }
    if (changed) LayOutIcons();
}

// The icons sit side by side in the zone, in the order they appeared.
void GameState::LayOutIcons() {
    float x = 0.0f;
    for (const Ref<PowerupIcon>& ref : m_PowerupIcons) {
        PowerupIcon* icon = ref.Get();
        RectTransform* r = icon ? icon->GetEntity()->GetComponent<RectTransform>() : nullptr;
        if (!r) continue;
        r->anchoredPosition = {x, r->anchoredPosition.y};
        x += r->sizeDelta.x + 12.0f;
    }
}

// The reserve power-up shows on its button while there is one.
void GameState::UpdateInventory(CharacterInputController* controller) {
    Entity* button = m_InventoryButton.Get();
    if (!button) return;
    Consumable* held = controller ? controller->inventory.Get() : nullptr;
    if (!held) {
        if (button->ActiveSelf()) button->SetActive(false);
        return;
    }
    if (!button->ActiveSelf()) button->SetActive(true);
    if (UIImage* image = m_InventoryIcon.Get(); image && image->sprite != held->icon)
        image->sprite = held->icon;
}

Routine GameState::WaitForGameOver() {
    m_Finished = true;
    if (TrackManager* track = Track()) track->StopMove();
    RenderSettings::SetGlobalFloat("_BlinkingValue", 0.0f);  // ends any invincibility blinking
    co_await WaitForSeconds(k_DeathSequenceSeconds);
    // The run has come to its end (unless a second chance follows): kept as a replay; a
    // replay being played ends here unless its tape goes on.
    // With no life left and no second chance to come, the run is over whatever the tape holds.
    if (RunTape::playing()) {
        if (!RunTape::Pending(RunAction::SecondChance)) ReplayPlayer::RunOver(*this);
        co_return;
    }
    KeepReplay();
    // A rule that returns false has already taken the run elsewhere.
    std::shared_ptr<Modifier> rules = currentModifier;
    const float distance = record().distance;
    // Said on the loadout a rule's run returns to (set first: the rule may switch at once).
    RuleRunSummary::pending = RuleRunSummary::Line(static_cast<int64_t>(distance), record().score);
    if (!rules->OnRunEnd(*this)) {
        Log::Info("The run's rules ended it at " + std::to_string(static_cast<int>(distance)) +
                  " m; nothing is credited");
        co_return;
    }
    RuleRunSummary::pending.clear();
    if (GameManager* m = manager.Get()) m->SwitchState("GameOver");
}

const RunState& GameState::record() const {
    static const RunState s_NoRun;
    TrackManager* track = Track();
    return track ? track->run() : s_NoRun;
}

void GameState::SetTrackSeed(int32_t seed) {
    if (TrackManager* track = Track()) track->SetTrackSeed(seed);
}

void GameState::SetLives(int32_t lives) {
    if (TrackManager* track = Track())
        if (CharacterInputController* c = track->characterController.Get())
            c->SetCurrentLife(lives);
}

void GameState::UpdateUI(const TrackManager& track) {
    // Texts change only when the numbers do: no string work on most frames.
    const RunState& run = track.run();
    CharacterInputController* controller = track.characterController.Get();
    int score = run.score;
    int distance = static_cast<int>(run.distance);
    int coins = controller ? run.fruit : 0;
    if (score != m_ShownScore)
        if (Text* t = hud.FindText("Score")) t->text = std::to_string(m_ShownScore = score);
    if (distance != m_ShownDistance)
        if (Text* t = hud.FindText("Distance"))
            t->text = std::to_string(m_ShownDistance = distance) + " m";
    if (coins != m_ShownCoins)
        if (Text* t = hud.FindText("Coins")) t->text = std::to_string(m_ShownCoins = coins);
    int premium = controller ? run.premium : 0;
    if (premium != m_ShownPremium)
        if (Text* t = hud.FindText("Premium")) t->text = std::to_string(m_ShownPremium = premium);
    // The record holds 0 until the track's first moving step works it out; a run starts at x 1.
    int multiplier = std::max(1, run.multiplier);
    if (multiplier != m_ShownMultiplier)
        if (Text* t = hud.FindText("Multiplier"))
            t->text = "x " + std::to_string(m_ShownMultiplier = multiplier);
    UpdateCountdown(m_ResumeIn >= 0.0f ? m_ResumeIn : track.timeToStart());
    UpdateCoach(run.coachLesson);
    int lives = controller ? run.lives : 0;
    if (lives != m_ShownLives) {
        m_ShownLives = lives;
        for (int i = 0; i < k_MaxLives; ++i)
            if (UIImage* heart = m_LifeHearts[i].Get())
                heart->color = i < lives ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
    }
    UpdateInventory(controller);
}

// The coach's card shows the lesson the track's coach is giving; the keys' line only until
// the player has touched the screen (a phone has no keys to name).
void GameState::UpdateCoach(int lesson) {
    if (Input::touchCount() > 0) s_TouchSeen = true;
    if (lesson == m_ShownLesson) return;
    m_ShownLesson = lesson;
    Entity* coach = m_Coach.Get();
    if (!coach) return;
    coach->SetActive(lesson >= 0);
    if (lesson < 0) return;
    Entity* prompt = coach->FindChild("Prompt");
    if (Text* t = prompt ? prompt->GetComponent<Text>() : nullptr)
        t->text = CoachPrompt::Gesture(lesson);
    Entity* keys = coach->FindChild("Keys");
    Text* keysText = keys ? keys->GetComponent<Text>() : nullptr;
    if (keysText) keysText->text = s_TouchSeen ? "" : CoachPrompt::Keys(lesson);
    const bool named = keysText && !keysText->text.empty();
    if (keys) keys->SetActive(named);
    // The card ends below its last line, as far below it as the prompt is from the top: no
    // empty half where the keys' line was.
    const RectTransform* top = prompt ? prompt->GetComponent<RectTransform>() : nullptr;
    const RectTransform* line = named ? keys->GetComponent<RectTransform>() : top;
    if (!top || !line) return;
    const float height = line->anchoredPosition.y + line->sizeDelta.y + top->anchoredPosition.y;
    if (auto* r = coach->GetComponent<RectTransform>()) r->sizeDelta.y = height;
    if (auto* r = coach->GetComponent<PortraitRect>()) r->sizeDelta.y = height;
}

// While the start countdown runs its whole seconds show, each digit growing from nothing to
// full size within its second; afterwards the text stays but is scaled away.
void GameState::UpdateCountdown(float t) {
    Entity* e = m_Countdown.Get();
    if (!e) return;
    if (t < 0.0f) {
        if (e->LocalScale() != glm::vec3(0.0f)) e->SetLocalScale(glm::vec3(0.0f));
        return;
    }
    e->SetActive(true);
    int shown = static_cast<int>(std::ceil(t));
    if (shown != m_ShownCountdown)
        if (Text* text = e->GetComponent<Text>())
            text->text = std::to_string(m_ShownCountdown = shown);
    float s = 1.0f - (t - std::floor(t));
    e->SetLocalScale(glm::vec3(s, s, 1.0f));
}

void GameState::Pause() {
    // A replay being played is paused by its tape only.
    if (RunTape::playing()) return;
    if (StopWorld()) RunTape::Note(RunAction::Pause);
}

bool GameState::StopWorld() {
    // Not while dying, not twice, and not under something else that holds the audio (an
    // advert playing).
    if (m_Paused || !m_Running || m_Finished || AudioListener::pause) return false;
    m_Paused = true;
    AudioListener::pause = true;
    Time::timeScale = 0.0f;
    pauseMenu.Show(!RunTape::playing());
    hud.Show(false);  // the display and its pause button
    TrackManager* track = Track();
    // Paused again during the count after a pause: the world was moving before that one.
    m_WasMoving = (track && track->isMoving()) || m_ResumeIn >= 0.0f;
    m_ResumeIn = -1.0f;
    if (track) {
        track->StopMove();
        if (CharacterInputController* c = track->characterController.Get())
            c->SetInputEnabled(false);
    }
    return true;
}

void GameState::Resume() {
    if (!m_Paused) return;
    m_Paused = false;
    if (m_Running) RunTape::Note(RunAction::Resume);
    Time::timeScale = 1.0f;
    pauseMenu.Show(false);
    hud.Show(true);
    if (TrackManager* track = Track()) {
        // A run that was moving counts 3, 2, 1 before it moves on and the controls come back;
        // a pause taken during the start countdown leaves the start to that countdown.
        if (m_WasMoving)
            m_ResumeIn = k_ResumeSeconds;
        else if (CharacterInputController* c = track->characterController.Get())
            c->SetInputEnabled(true);
    }
    m_WasMoving = false;
    AudioListener::pause = false;
}

// Nothing of the run is credited or recorded on this way out (it is kept as a replay).
void GameState::QuitToLoadout() {
    m_ResumeIn = -1.0f;
    if (RunTape::recording() && m_Running && !m_Finished) {
        RunTape::Note(RunAction::Quit);
        KeepReplay();
    }
    if (RunTape::playing()) {
        // A rule ended the run being played (the file's Quit ends it first when it has one).
        if (m_Running && !m_Finished) ReplayPlayer::Finish(*this);
        RunTape::Stop();
    }
    if (m_Paused) {
        m_Paused = false;
        pauseMenu.Show(false);
        if (TrackManager* track = Track())
            if (CharacterInputController* c = track->characterController.Get())
                c->SetInputEnabled(true);
    }
    m_WasMoving = false;
    Time::timeScale = 1.0f;
    AudioListener::pause = false;
    if (TrackManager* track = Track()) {
        track->End();
        track->SetIsRerun(false);
    }
    if (GameManager* m = manager.Get()) m->SwitchState("Loadout");
}

void GameState::OnApplicationPause(bool paused) {
    if (paused && m_Running) Pause();
}

// The run ends where the game closed: the tape says so, after the last step's updates.
void GameState::OnApplicationQuit() {
    if (!m_Running || m_Finished) return;
    RunTape::Note(RunAction::Quit, ActionPhase::AfterUpdate);
    KeepReplay();
}

void GameState::UsePowerup() {
    TrackManager* track = Track();
    CharacterInputController* c = track ? track->characterController.Get() : nullptr;
    if (!c || !c->inventory.Get()) return;
    RunTape::Note(RunAction::UsePowerup);
    c->UseInventory();
}

// The run screen's actions from the tape, at the point of the frame they were made in.
void GameState::ActFromTape(RunAction action) {
    switch (action) {
        case RunAction::Pause:
            StopWorld();
            break;
        case RunAction::Resume:
            Resume();
            break;
        case RunAction::UsePowerup:
            if (TrackManager* track = Track())
                if (CharacterInputController* c = track->characterController.Get())
                    c->UseInventory();
            break;
        case RunAction::Quit:
            ReplayPlayer::Finish(*this);
            break;
        case RunAction::SecondChance:
            if (TrackManager* track = Track()) {
                track->SetIsRerun(true);
                if (CharacterInputController* c = track->characterController.Get())
                    c->SetCurrentLife(track->run().lives + 1);
            }
            if (GameManager* m = manager.Get()) m->SwitchState("Game");
            break;
        default:
            break;
    }
}

void GameState::KeepReplay() {
    if (!RunTape::recording()) return;
    TrackManager* track = Track();
    if (!track) return;
    Replay& tape = RunTape::tape();
    const RunState& run = track->run();
    if (RunTape::step() > Replay::k_MaxSteps) {
        Log::Warning("A run of more than four hours is not kept as a replay");
        return;
    }
    tape.result = {run.score, run.distance, run.fruit, run.premium, 0, RunTape::step()};
    // A ranked run's ticket is part of what the seal covers, so it goes in before the seal.
    if (auto ranked = std::dynamic_pointer_cast<RankedRun>(currentModifier);
        ranked && ranked->bound())
        tape.ticket = ranked->ticket().ticket;
    ReplayCodec::SealWith(tape, track->runHash().value());
    ReplayFiles::SaveFinished(tape);
}

}  // namespace qmx
