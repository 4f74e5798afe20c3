#pragma once
// Drives a run of the lane runner: seeds the random generator, makes the character, applies
// the theme, then every frame moves the character's node along the track, turns distance
// into score, keeps ten segments spawned ahead (with their obstacles and collectibles),
// removes what is far behind, moves the clouds for parallax and shifts the world back to the
// origin when the character gets more than 100 units away. Its entity starts inactive:
// Begin activates it, End deactivates it.
//
// It owns the run record (`run()`): it writes the track's part and hands the runner a
// writable reference for the runner's part; everyone else reads it. It is also the runner's
// RunControl, so the character never names it.
#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "character/CharacterInputController.h"
#include "platform/data/ComponentType.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "run/RunControl.h"
#include "run/RunState.h"
#include "track/BarrierColumn.h"
#include "track/RunCoach.h"
#include "track/RunGhost.h"
#include "track/RunHash.h"
#include "track/SegmentPool.h"
#include "track/ThemeData.h"

namespace qmx {

class PowerupCatalog;
class TrackSegment;

class TrackManager : public Component, public RunControl {
    QMX_COMPONENT(TrackManager)

    static constexpr float k_FloatingOriginThreshold = 10000.0f;
    static constexpr float k_CountdownToStartLength = 5.0f;
    static constexpr float k_CountdownSpeed = 1.5f;
    static constexpr float k_StartingSegmentDistance = 2.0f;
    static constexpr int k_StartingSafeSegments = 2;
    static constexpr int k_StartingCoinPoolSize = 256;
    static constexpr int k_DesiredSegmentCount = 10;
    static constexpr float k_SegmentRemovalDistance = -70.0f;
    static constexpr float k_Acceleration = 0.05f;
    static constexpr float k_AssistSpeedShare = 0.5f;  // of the way from minSpeed to maxSpeed
    static constexpr float k_RankDistance = 300.0f;
    static constexpr float k_RerunInvincibleTime = 2.0f;

    // --- settings
    Ref<CharacterInputController> characterController;
    // Ten times the shipped top speed: past it a track cannot be built ahead of the runner.
    static constexpr float k_MaxSpeedBound = 100.0f;
    float minSpeed = 5.0f;
    float maxSpeed = 10.0f;
    int32_t speedStep = 4;
    float laneOffset = 1.0f;
    bool invincible = false;
    Ref<MeshRenderer> skyMeshFilter;
    Ref<MeshRenderer> mountainMeshFilter;
    Ref<Entity> defaultDirectionalLight;
    Ref<Entity> directionalLight;
    glm::vec4 currentAmbientColor{0.0f};
    glm::vec4 defaultAmbientColor{0.0f};
    Ref<Entity> parallaxRoot;
    float parallaxRatio = 0.5f;

    // The power-up catalog placed from (none: no power-ups on the track).
    PowerupCatalog* consumableDatabase = nullptr;

    // --- the chain of multiplier functions, each bound to the object that added it
    void AddMultiplierModifier(const void* owner, MultiplierModifier fn) override;
    void RemoveMultiplierModifier(const void* owner) override;
    size_t MultiplierModifierCount() const { return m_ModifyMultiply.size(); }

    // --- properties
    static TrackManager* instance() { return s_Instance; }
    // The record of the run in progress (or of the last one, until the next begins).
    const RunState& run() const { return m_Run; }
    // The fingerprint of this run so far (samples every 30 frames).
    const RunHash& runHash() const { return m_RunHash; }
    SegmentPool& segmentPool() { return m_SegmentPool; }
    int32_t trackSeed() const { return m_TrackSeed; }
    // The seed the run in progress (or the last one) was built from.
    int32_t runSeed() const { return m_RunSeed; }
    void SetTrackSeed(int32_t seed) { m_TrackSeed = seed; }
    float timeToStart() const { return m_TimeToStart; }
    int32_t score() const { return m_Run.score; }
    int32_t multiplier() const { return m_Run.multiplier; }
    float worldDistance() const { return m_Run.distance; }
    float speed() const { return m_Run.speed; }
    // 0 at (or below: the countdown) the minimum speed, 1 at the maximum. Never below 0: a
    // jump or slide started before the run moves would otherwise have no length at all.
    float speedRatio() const {
        if (!(maxSpeed > minSpeed)) return 0.0f;
        return std::clamp((m_Run.speed - minSpeed) / (maxSpeed - minSpeed), 0.0f, 1.0f);
    }
    TrackSegment* currentSegment() const { return m_Segments.empty() ? nullptr : m_Segments[0]; }
    const std::vector<TrackSegment*>& segments() const { return m_Segments; }
    const std::vector<TrackSegment*>& pastSegments() const { return m_PastSegments; }
    ThemeData* currentTheme() const { return m_CurrentThemeData; }
    bool isMoving() const { return m_Run.moving; }
    bool isRerun() const { return m_Rerun; }
    void SetIsRerun(bool rerun) { m_Rerun = rerun; }
    // The next run begun (not a second chance) is the first run, coached (RunCoach).
    void SetCoached(bool coached) { m_CoachNext = coached; }
    const RunCoach& coach() const { return m_Coach; }
    // The player's best run on this seed, racing beside a seeded run (RunGhost).
    const RunGhost& ghost() const { return m_Ghost; }
    float currentSegmentDistance() const { return m_CurrentSegmentDistance; }
    int32_t currentZone() const { return m_CurrentZone; }
    float timeSincePowerup() const { return m_TimeSincePowerup; }
    float timeSinceLastPremium() const { return m_TimeSinceLastPremium; }
    // The character instance of this run.
    Entity* characterInstance() const;

    // --- operations
    void Begin();
    void End();
    void StartMove(bool isRestart = true) override;
    void StopMove() override;
    std::string ObstacleImpacted(Entity& obstacle) override;
    void AddScore(int32_t amount) { m_Run.score += amount * m_Run.multiplier; }
    void PowerupSpawnUpdate(float dt);
    void SpawnNewSegment();
    void SpawnObstacle(TrackSegment& segment);
    void SpawnCoinAndPowerup(TrackSegment& segment);

    // Seed for every run whose own trackSeed is unset (--track-seed).
    static std::optional<int32_t> s_CommandLineSeed;

    static void DeclareSettings(Settings<TrackManager>& s) {
        s.Field("characterController", &TrackManager::characterController)
            .Field("minSpeed", &TrackManager::minSpeed, Within<float>{0.0f, k_MaxSpeedBound})
            .Field("maxSpeed", &TrackManager::maxSpeed, Within<float>{0.0f, k_MaxSpeedBound})
            .Field("speedStep", &TrackManager::speedStep)
            .Field("laneOffset", &TrackManager::laneOffset, Within<float>{0.1f, 10.0f})
            .Field("invincible", &TrackManager::invincible)
            .Field("skyMeshFilter", &TrackManager::skyMeshFilter)
            .Field("mountainMeshFilter", &TrackManager::mountainMeshFilter)
            .Field("defaultDirectionalLight", &TrackManager::defaultDirectionalLight)
            .Field("directionalLight", &TrackManager::directionalLight)
            .Field("defaultAmbientColor", &TrackManager::defaultAmbientColor)
            .Field("parallaxRoot", &TrackManager::parallaxRoot)
            .Field("parallaxRatio", &TrackManager::parallaxRatio)
            .Check(
                "maxSpeed",
                [](const TrackManager& t) {
                    return t.maxSpeed >= t.minSpeed
                               ? std::string()
                               : "must be at least minSpeed (" + detail::BoundText(t.minSpeed) +
                                     "), found " + detail::BoundText(t.maxSpeed);
                },
                [](TrackManager& t) { t.maxSpeed = t.minSpeed; });
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    Routine WaitToStart();
    void MoveForward(float dt);
    // The coach's share of this step (1 when it is not coaching).
    float CoachStep();
    // Speed and the ratio the record carries, changed together.
    void SetSpeed(float speed);
    static int32_t ClockSeed();
    void RecordToTape(CharacterInputController& controller, int32_t seed);
    void PlayFromTape(CharacterInputController& controller);
    void NoteGhost();
    void BeginGhost();

    float m_TimeToStart = -1.0f;
    int32_t m_TrackSeed = -1;
    int32_t m_RunSeed = -1;
    float m_CurrentSegmentDistance = 0.0f;
    RunState m_Run;
    BarrierColumn m_BarrierColumn;
    RunHash m_RunHash;
    RunCoach m_Coach;
    RunGhost m_Ghost;
    uint32_t m_MovingSteps = 0;  // of this run: the ghost's trace is taken by them
    bool m_CoachNext = false;
    float m_TimeSincePowerup = 0.0f;
    float m_TimeSinceLastPremium = 0.0f;
    std::vector<TrackSegment*> m_Segments;
    std::vector<TrackSegment*> m_PastSegments;
    SegmentPool m_SegmentPool;  // passed segments, for the next spawns of their templates
    int32_t m_SafeSegementLeft = 0;
    ThemeData* m_CurrentThemeData = nullptr;
    int32_t m_CurrentZone = 0;
    float m_CurrentZoneDistance = 0.0f;
    int32_t m_PreviousSegment = -1;
    float m_ScoreAccum = 0.0f;
    bool m_Rerun = false;
    std::vector<std::pair<const void*, MultiplierModifier>> m_ModifyMultiply;
    Ref<Entity> m_CharacterInstance;
    Collider* m_Hits[4] = {};

    static TrackManager* s_Instance;
};

}  // namespace qmx
