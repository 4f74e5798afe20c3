#include "track/TrackManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "character/AnimationChoices.h"
#include "character/CharacterCollider.h"

#include "character/CharacterDatabase.h"
#include "character/CharacterInputController.h"
#include "character/Coin.h"
#include "character/Consumable.h"
#include "character/RunTape.h"
#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/data/Pooler.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StaticBatch.h"
#include "profile/PlayerOptions.h"
#include "run/BuildId.h"
#include "run/RunRules.h"
#include "run/SeedCode.h"
#include "track/CloudParallax.h"
#include "track/ConsumableDatabase.h"
#include "track/HazardMarking.h"
#include "track/Missile.h"
#include "track/Obstacle.h"
#include "track/PatrollingObstacle.h"
#include "track/PowerupCatalog.h"
#include "track/ReplayFiles.h"
#include "track/RunProfile.h"
#include "track/ThemeDatabase.h"
#include "track/ThemeLook.h"
#include "track/TrackSegment.h"

namespace qmx {

QMX_REGISTER_COMPONENT(TrackManager)

TrackManager* TrackManager::s_Instance = nullptr;
std::optional<int32_t> TrackManager::s_CommandLineSeed;

namespace {
const glm::quat k_Identity(1.0f, 0.0f, 0.0f, 0.0f);
}

void TrackManager::Awake() {
    m_ScoreAccum = 0.0f;
    s_Instance = this;
    currentAmbientColor = RenderSettings::ambientLight;
    m_Segments.reserve(k_DesiredSegmentCount + 2);
    m_PastSegments.reserve(16);
}

void TrackManager::OnDestroy() {
    if (s_Instance == this) s_Instance = nullptr;
    // The runner may outlive the track in a scene that is going: it must not keep our record.
    if (CharacterInputController* c = characterController.Get(); c && c->runControl() == this)
        c->Unbind();
}

std::string TrackManager::ObstacleImpacted(Entity& e) {
    Obstacle* obstacle = e.GetComponent<Obstacle>();
    if (!obstacle) {
        Destroy(&e);
        return "";
    }
    obstacle->Impacted();
    return obstacle->Type()->Name();
}

void TrackManager::SetSpeed(float speed) {
    m_Run.speed = speed;
    m_Run.speedRatio = speedRatio();
}

Entity* TrackManager::characterInstance() const {
    return m_CharacterInstance.Get();
}

void TrackManager::AddMultiplierModifier(const void* owner, MultiplierModifier fn) {
    m_ModifyMultiply.emplace_back(owner, std::move(fn));
}

void TrackManager::RemoveMultiplierModifier(const void* owner) {
    for (size_t i = 0; i < m_ModifyMultiply.size(); ++i)
        if (m_ModifyMultiply[i].first == owner) {
            m_ModifyMultiply.erase(m_ModifyMultiply.begin() + static_cast<long>(i));
            return;
        }
}

int32_t TrackManager::ClockSeed() {
    // 100-nanosecond ticks since 1 January of year 1, local time; the low 32 bits.
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    int64_t unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    int64_t ticks =
        unixTicks + static_cast<int64_t>(local.tm_gmtoff) * 10000000LL + 621355968000000000LL;
    // Kept within the seeds that have a code, so that every run can show one.
    return static_cast<int32_t>(static_cast<int64_t>(ticks & 0xFFFFFFFFu) % SeedCode::k_Count);
}

// ---------------------------------------------------------------- run start and end

void TrackManager::Begin() {
    CharacterInputController* controller = characterController.Get();
    // The scene is wired wrongly: without its runner a run would silently never start.
    QMX_ASSERT(controller, "TrackManager: no character controller; the run cannot begin");
    if (!m_Rerun) {
        int32_t seed = m_TrackSeed != -1 ? m_TrackSeed : s_CommandLineSeed.value_or(ClockSeed());
        if (RunTape::playing()) {
            PlayFromTape(*controller);
            seed = RunTape::tape().seed;
        } else {
            RecordToTape(*controller, seed);
        }
        Random::InitState(seed);
        m_RunSeed = seed;
        SeedAnimationChoices(static_cast<uint32_t>(seed));
        m_CurrentSegmentDistance = k_StartingSegmentDistance;
        // Speed is set when the track starts moving; until then it keeps the last run's.
        const float speed = m_Run.speed;
        m_Run = RunState{};
        m_Run.laneOffset = laneOffset;
        SetSpeed(speed);
        m_BarrierColumn.Reset();
        m_RunHash.Reset();
        m_Coach.Begin(m_CoachNext);
        m_CoachNext = false;
        m_MovingSteps = 0;
        BeginGhost();
        controller->Bind(m_Run, *this);
        controller->GetEntity()->SetActive(true);

        RunSelection sel = RunProfile::Selection();
        const Template* characterTemplate = CharacterDatabase::GetCharacterTemplate(sel.character);
        CharacterCollider* collider = controller->characterCollider.Get();
        Entity* colliderNode = collider ? collider->GetEntity() : controller->GetEntity();
        Entity* model = nullptr;
        if (characterTemplate) {
            model = GetEntity()->GetScene()->Instantiate(*characterTemplate, glm::vec3(0.0f),
                                                         k_Identity);
            model->SetParent(colliderNode, false);
            m_CharacterInstance = model;
        } else {
            Log::Error("TrackManager: no character named '" + sel.character + "' in the catalog");
        }
        if (Camera* cam = Camera::Main())
            cam->GetEntity()->SetParent(controller->GetEntity(), true);
        Character* character = model ? model->GetComponent<Character>() : nullptr;
        if (character) character->SetupAccesory(sel.accessory);
        controller->character = character;
        controller->Init();
        controller->CheatInvincible(invincible);

        m_CurrentThemeData = ThemeDatabase::GetThemeData(sel.theme);
        if (!m_CurrentThemeData) {
            Log::Error("TrackManager: no theme named '" + sel.theme + "' in the catalog");
            return;
        }
        m_CurrentZone = 0;
        m_CurrentZoneDistance = 0.0f;
        ThemeData& theme = *m_CurrentThemeData;
        m_Run.theme = theme.themeName;
        ThemeLook::Apply(*this, theme);

        GetEntity()->SetActive(true);
        controller->GetEntity()->SetActive(true);
        controller->SetCoins(0);
        controller->SetPremium(0);
        m_Run.score = 0;
        m_ScoreAccum = 0.0f;
        m_SafeSegementLeft = k_StartingSafeSegments;
        Coin::coinPool =
            std::make_unique<Pooler>(theme.collectibleTemplates, k_StartingCoinPoolSize);
        RunProfile::StartRunMissions(m_Run);
        std::string accessory = "none";
        if (character && sel.accessory >= 0 &&
            sel.accessory < static_cast<int>(character->accessories.size()))
            if (auto* a = character->accessories[sel.accessory].Get()) accessory = a->accessoryName;
        RunProfile::GameStart(theme.themeName, character ? character->characterName : sel.character,
                              accessory);
    }
    controller->Begin();
    StartRoutine(WaitToStart());
}

Routine TrackManager::WaitToStart() {
    static const int s_StartHash = Animator::StringToHash("Start");
    if (CharacterInputController* c = characterController.Get())
        if (Character* ch = c->character.Get())
            if (Animator* a = ch->animator.Get()) a->Play(s_StartHash);
    m_TimeToStart = k_CountdownToStartLength;
    while (m_TimeToStart >= 0.0f) {
        co_await NextFrame();
        m_TimeToStart -= Time::deltaTime * k_CountdownSpeed;
    }
    m_TimeToStart = -1.0f;
    CharacterInputController* controller = characterController.Get();
    if (m_Rerun) RunProfile::SetInvincible(controller, k_RerunInvincibleTime);
    if (controller) controller->StartRunning();
    StartMove(true);
}

void TrackManager::End() {
    m_Ghost.End();
    for (TrackSegment* s : m_Segments) Destroy(s->GetEntity());
    for (TrackSegment* s : m_PastSegments) Destroy(s->GetEntity());
    m_Segments.clear();
    m_PastSegments.clear();
    m_SegmentPool.Clear();  // the next run may be of another theme
    CharacterInputController* controller = characterController.Get();
    if (controller) controller->End();
    GetEntity()->SetActive(false);
    m_TimeToStart = -1.0f;
    m_Run.moving = false;
    if (Entity* model = m_CharacterInstance.Get()) Destroy(model);
    m_CharacterInstance.Reset();
    if (controller) controller->character.Reset();
    ThemeLook::Restore(*this);
    if (Camera* cam = Camera::Main()) cam->GetEntity()->SetParent(nullptr, true);
    if (controller) controller->GetEntity()->SetActive(false);
    CloudParallax::Clear(parallaxRoot.Get());
    RunProfile::ReturnUnusedPowerup(controller);
    if (controller) controller->Unbind();
}

void TrackManager::StartMove(bool isRestart) {
    // During the start countdown only the countdown starts the world: the end of the hit
    // that ended the run before a second chance must not set it off early.
    if (m_TimeToStart >= 0.0f) return;
    m_Run.moving = true;
    if (isRestart) SetSpeed(minSpeed);
}

void TrackManager::StopMove() {
    m_Run.moving = false;
    m_Run.barriersJumped = 0;
}

void TrackManager::PowerupSpawnUpdate(float dt) {
    m_TimeSincePowerup += dt;
    m_TimeSinceLastPremium += dt;
}

// ---------------------------------------------------------------- per frame

void TrackManager::Update() {
    // Bounded: a template that is not a usable segment adds nothing and must not hang the frame.
    for (int i = 0; i < 2 * k_DesiredSegmentCount && m_CurrentThemeData &&
                    static_cast<int>(m_Segments.size()) < k_DesiredSegmentCount;
         ++i)
        SpawnNewSegment();
    CloudParallax::Fill(parallaxRoot.Get(), m_CurrentThemeData);
    const bool moving = m_Run.moving;
    if (moving) MoveForward(Time::deltaTime * CoachStep());
    // The run's fingerprint ends with the run: the world stays behind the results for as long
    // as they show, which a replay (it stops where the run ended) never plays.
    if (!characterController.Get() || m_Run.lives > 0) m_RunHash.Frame(*this);
    // The trace is taken by moving steps, as the ghost follows it.
    if (moving) {
        if (RunTape::recording() && m_MovingSteps % Replay::k_GhostStride == 0) NoteGhost();
        ++m_MovingSteps;
    }
    m_Ghost.Step(*this);
}

// A seeded run (its rules chose the seed: the week's, a code's) races the player's best run
// on that seed when one is kept. Never while a replay plays: it is nothing of the run.
void TrackManager::BeginGhost() {
    m_Ghost.End();
    if (m_TrackSeed == -1 || RunTape::playing()) return;
    Replay best;
    if (ReplayFiles::ReadBest(m_RunSeed, best)) m_Ghost.Begin(*GetEntity()->GetScene(), best);
}

// ---------------------------------------------------------------- the tape

// What this run is built from goes on a new tape, with what the track carried over from the
// run before (the speed until the countdown ends, the time since the last power-up and
// premium, the last segment drawn): without them a second run of a session would not replay.
void TrackManager::RecordToTape(CharacterInputController& controller, int32_t seed) {
    RunTape::StartRecording();
    Replay& tape = RunTape::tape();
    tape.contentHash = ReplayFiles::ContentHash();
    tape.origin = RunTape::sessionOrigin();
    tape.build = BuildId();
    tape.seed = seed;
    RunSelection sel = RunProfile::Selection();
    tape.character = sel.character;
    tape.accessory = sel.accessory;
    tape.theme = sel.theme;
    const Consumable* held = controller.inventory.Get();
    tape.powerup = held ? static_cast<int32_t>(held->GetConsumableType()) : -1;
    tape.assist = PlayerOptions::Get().assist;
    tape.coached = m_CoachNext;
    tape.carriedSpeed = m_Run.speed;
    tape.timeSincePowerup = m_TimeSincePowerup;
    tape.timeSinceLastPremium = m_TimeSinceLastPremium;
    tape.previousSegment = m_PreviousSegment;
}

// The run of the tape starts from what the tape says the track held, with its reserve
// power-up (the player's stock is not touched).
void TrackManager::PlayFromTape(CharacterInputController& controller) {
    RunTape::Begin();
    const Replay& tape = RunTape::tape();
    m_Run.speed = tape.carriedSpeed;
    m_TimeSincePowerup = tape.timeSincePowerup;
    m_TimeSinceLastPremium = tape.timeSinceLastPremium;
    m_PreviousSegment = tape.previousSegment;
    // The coach slows the world: a coached run only plays out the same coached.
    m_CoachNext = tape.coached;
    if (Consumable* old = controller.inventory.Get()) Destroy(old->GetEntity());
    controller.inventory.Reset();
    if (tape.powerup <= 0) return;
    if (const Template* t =
            ConsumableDatabase::GetConsumbale(static_cast<ConsumableType>(tape.powerup))) {
        Entity* held = GetEntity()->GetScene()->Instantiate(*t);
        held->SetActive(false);
        controller.inventory = held->GetComponent<Consumable>();
    }
}

void TrackManager::NoteGhost() {
    GhostSample g;
    g.distance = m_Run.distance;
    g.lane = static_cast<uint8_t>(std::clamp(m_Run.lane, 0, 2));
    g.sliding = m_Run.sliding;
    if (CharacterInputController* c = characterController.Get())
        if (CharacterCollider* cc = c->characterCollider.Get())
            g.height = std::max(0.0f, cc->GetEntity()->LocalPosition().y);
    RunTape::tape().ghost.push_back(g);
}

void TrackManager::MoveForward(float dt) {
    // Advance; the score uses the multiplier of the previous moving frame.
    float d = m_Run.speed * dt;
    m_ScoreAccum += d;
    m_CurrentZoneDistance += d;
    int32_t n = static_cast<int32_t>(std::floor(m_ScoreAccum));
    if (n != 0) {
        m_Run.score += n * m_Run.multiplier;
        m_ScoreAccum -= static_cast<float>(n);
    }
    m_Run.distance += d;
    m_CurrentSegmentDistance += d;

    if (m_CurrentSegmentDistance > m_Segments[0]->worldLength()) {
        m_CurrentSegmentDistance -= m_Segments[0]->worldLength();
        m_PastSegments.push_back(m_Segments[0]);
        m_Segments.erase(m_Segments.begin());
        if (m_Segments.empty()) SpawnNewSegment();  // never runs with ten kept
    }

    glm::vec3 p;
    glm::quat q;
    TrackSegment* current = m_Segments[0];
    current->GetPointAt(m_CurrentSegmentDistance / current->worldLength(), p, q);
    bool shift = glm::dot(p, p) > k_FloatingOriginThreshold;
    CharacterInputController* controller = characterController.Get();
    Entity* node = controller ? controller->GetEntity() : nullptr;

    {
        // The clouds travel a share of the runner's step, and back with the world's shift.
        glm::vec3 from = node ? node->Position() : p;
        glm::vec3 diff = (p - from) * parallaxRatio;
        CloudParallax::Move(parallaxRoot.Get(), diff - (shift ? p : glm::vec3(0.0f)));
    }
    if (shift) {
        for (TrackSegment* s : m_Segments)
            s->GetEntity()->SetPosition(s->GetEntity()->Position() - p);
        for (TrackSegment* s : m_PastSegments)
            s->GetEntity()->SetPosition(s->GetEntity()->Position() - p);
        current->GetPointAt(m_CurrentSegmentDistance / current->worldLength(), p, q);
    }
    if (node) {
        node->SetRotation(q);
        node->SetPosition(p);
    }

    CloudParallax::RemoveBehind(parallaxRoot.Get(), m_CurrentThemeData, p);
    for (size_t i = 0; i < m_PastSegments.size();) {
        TrackSegment* s = m_PastSegments[i];
        if ((s->GetEntity()->Position() - p).z < k_SegmentRemovalDistance) {
            m_SegmentPool.Give(*s);
            m_PastSegments.erase(m_PastSegments.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }

    PowerupSpawnUpdate(dt);
    // The player's "Assist" caps the speed half-way between the start and the top speed (a
    // replay's as it was recorded).
    const bool assist = RunTape::playing() ? RunTape::tape().assist : PlayerOptions::Get().assist;
    if (assist) m_Run.assisted = true;
    const float cap =
        assist ? std::min(maxSpeed, minSpeed + (maxSpeed - minSpeed) * k_AssistSpeedShare)
               : maxSpeed;
    if (m_Run.speed < cap)
        SetSpeed(m_Run.speed + k_Acceleration * dt);
    else
        SetSpeed(cap);

    int32_t multiplier =
        1 + static_cast<int32_t>(std::floor(speedRatio() * static_cast<float>(speedStep)));
    for (auto& [owner, fn] : m_ModifyMultiply) multiplier = fn(multiplier);
    m_Run.multiplier = multiplier;

    m_Run.barriersJumped = controller && m_Run.jumping ? m_BarrierColumn.CountNew(*controller) : 0;
    RunProfile::CheckRank(m_Run.distance, k_RankDistance);
    RunProfile::UpdateMissions(m_Run);
}

// The nearest obstacle ahead in the runner's lane, for the coach.
float TrackManager::CoachStep() {
    if (!m_Coach.active()) return 1.0f;
    CharacterInputController* controller = characterController.Get();
    if (!controller) return 1.0f;
    const Entity& node = *controller->GetEntity();
    const float reach = std::max(RunCoach::k_MinReach, m_Run.speed * RunCoach::k_LeadSeconds);
    const glm::vec3 forward = node.Forward();
    const glm::vec3 from =
        node.Position() + node.Right() * (laneOffset * static_cast<float>(m_Run.lane - 1));
    const glm::vec3 centre = from + forward * (reach * 0.5f) + glm::vec3(0.0f, 1.0f, 0.0f);
    const int found =
        Physics::OverlapBox(centre, glm::vec3(0.3f, 0.9f, reach * 0.5f), node.Rotation(), m_Hits, 4,
                            1u << RunRules::k_ObstacleLayer);
    const Entity* nearest = nullptr;
    float gap = reach;
    for (int i = 0; i < found; ++i) {
        const Entity* e = m_Hits[i]->GetEntity();
        if (const Obstacle* o = e->GetComponentInParent<Obstacle>()) e = o->GetEntity();
        // Creatures move on their own: a world held still would not hold them.
        if (e->GetComponent<Missile>() || e->GetComponent<PatrollingObstacle>()) continue;
        OrientedBox box = m_Hits[i]->WorldShape();
        float d = glm::dot(box.center - from, forward) - box.halfExtents.z;
        if (d >= 0.0f && d < gap) {
            gap = d;
            nearest = e;
        }
    }
    const float share = m_Coach.Step(nearest, gap, reach, m_Run);
    m_Run.coachLesson = m_Coach.shownLesson();
    return share;
}

// ---------------------------------------------------------------- spawning

void TrackManager::SpawnNewSegment() {
    ThemeData& theme = *m_CurrentThemeData;
    if (m_CurrentZoneDistance > static_cast<float>(theme.zones[m_CurrentZone].length)) {
        m_CurrentZone = (m_CurrentZone + 1) % static_cast<int32_t>(theme.zones.size());
        m_CurrentZoneDistance = 0.0f;
    }
    const ThemeZone& zone = theme.zones[m_CurrentZone];
    const int n = static_cast<int>(zone.templateList.size());
    int i = Random::Range(0, n);
    if (i == m_PreviousSegment) i = (i + 1) % n;
    m_PreviousSegment = i;

    const Template& source = *zone.templateList[i].Get();
    TrackSegment* segment = m_SegmentPool.Take(source);
    const bool reused = segment != nullptr;
    Entity* e = reused ? segment->GetEntity()
                       : GetEntity()->GetScene()->Instantiate(source, glm::vec3(0.0f), k_Identity);
    if (!reused) segment = e->GetComponent<TrackSegment>();
    if (!segment || segment->worldLength() <= 0.0f) {
        Log::Error("Template '" + zone.templateList[i].name + "' is not a usable track segment");
        Destroy(e);
        // Nothing is added; the caller bounds its retries.
        m_PreviousSegment = -1;
        return;
    }
    glm::vec3 exitPos;
    glm::quat exitRot;
    if (m_Segments.empty()) {
        exitPos = GetEntity()->Position();
        exitRot = GetEntity()->Rotation();
    } else {
        m_Segments.back()->GetPointAt(1.0f, exitPos, exitRot);
    }
    e->SetRotation(exitRot);
    glm::vec3 start;
    glm::quat startRot;
    segment->GetPointAt(0.0f, start, startRot);
    e->SetPosition(exitPos + (e->Position() - start));
    segment->manager = this;
    segment->objectRoot->SetLocalScale({1.0f / e->LocalScale().x, 1.0f, 1.0f});
    // Its scenery is drawn in a few merged meshes (one per material) rather than a part at a
    // time; what is spawned into the object root (obstacles, fruit) moves and goes on its own.
    // A reused segment has its merged meshes already.
    if (!reused) {
        StaticBatch::Combine(*e, segment->objectRoot);
        segment->MarkBuilt();
    }

    if (m_SafeSegementLeft > 0)
        --m_SafeSegementLeft;
    else
        SpawnObstacle(*segment);
    m_Segments.push_back(segment);
}

void TrackManager::SpawnObstacle(TrackSegment& segment) {
    if (!segment.possibleObstacles.empty()) {
        const int n = static_cast<int>(segment.possibleObstacles.size());
        Entity* root = segment.objectRoot;
        size_t before = root ? root->ChildCount() : 0;
        for (float t : segment.obstaclePositions) {
            const TemplateRef& ref = segment.possibleObstacles[Random::Range(0, n)];
            if (Obstacle* o = ref.Prototype<Obstacle>()) o->Spawn(segment, t, *ref.Get());
        }
        // The player's "Hazard outlines": every obstacle just placed is marked.
        if (root && PlayerOptions::Get().hazardOutlines)
            for (size_t i = before; i < root->ChildCount(); ++i) MarkHazard(*root->Child(i));
    }
    if (segment.hasCoins) SpawnCoinAndPowerup(segment);
}

void TrackManager::SpawnCoinAndPowerup(TrackSegment& segment) {
    const float length = segment.worldLength();
    const float k_Increment = 1.5f;
    const float k_SlotRadius = 0.4f;
    const unsigned k_ObstacleMask = Layers::Mask(RunRules::k_ObstacleLayer);
    int lane = Random::Range(0, 3);
    float powerupChance = std::clamp(std::floor(m_TimeSincePowerup) * 0.5f * 0.001f, 0.0f, 1.0f);
    float premiumChance =
        std::clamp(std::floor(m_TimeSinceLastPremium) * 0.5f * 0.0001f, 0.0f, 1.0f);
    Scene* scene = segment.GetEntity()->GetScene();
    for (float d = 0.0f; d < length; d += k_Increment) {
        glm::vec3 p;
        glm::quat r;
        segment.GetPointAt(d / length, p, r);
        const glm::vec3 right = r * glm::vec3(1.0f, 0.0f, 0.0f);
        int freeLane = -1;
        glm::vec3 slot;
        for (int k = 0; k < 3 && freeLane < 0; ++k) {
            int l = (lane + k) % 3;
            glm::vec3 at = p + right * laneOffset * static_cast<float>(l - 1);
            if (Physics::OverlapSphere(at, k_SlotRadius, m_Hits, 4, k_ObstacleMask) == 0) {
                freeLane = l;
                slot = at;
            }
        }
        if (freeLane < 0) continue;
        lane = freeLane;

        if (Random::Value() < powerupChance) {
            PowerupCatalog* catalog = consumableDatabase;
            int count = catalog ? catalog->PowerupCount() : 0;
            int picked = Random::Range(0, count);
            if (catalog && count > 0 && catalog->CanBeSpawned(picked)) {
                m_TimeSincePowerup = 0.0f;
                if (const Template* t = catalog->PowerupTemplate(picked)) {
                    Entity* pu = scene->Instantiate(*t, slot, r);
                    pu->SetParent(segment.GetEntity(), true);
                }
                powerupChance = 0.0f;
            }
        } else if (Random::Value() < premiumChance) {
            m_TimeSinceLastPremium = 0.0f;
            if (m_CurrentThemeData && m_CurrentThemeData->premiumCollectible) {
                Entity* premium =
                    scene->Instantiate(*m_CurrentThemeData->premiumCollectible.Get(), slot, r);
                premium->SetParent(segment.GetEntity(), true);
            }
            premiumChance = 0.0f;
        } else if (Coin::coinPool) {
            if (Entity* coin = Coin::coinPool->Get(slot, r))
                coin->SetParent(segment.collectibleTransform, true);
        }
    }
}

}  // namespace qmx
