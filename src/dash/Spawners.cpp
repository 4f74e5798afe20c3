// The obstacle and cloud spawners and the left-edge cleanup: the life cycle of the things
// that scroll past the hero.
#include "dash/DestroyOnLeftEdge.h"
#include "dash/MoveRelatively.h"
#include "dash/SpawnClouds.h"
#include "dash/SpawnObstacles.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/physics/2d/Collider2D.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(ObstacleStuff)

void ObstacleStuff::DeclareSettings(Settings<ObstacleStuff>& s) {
    s.Field("uniqueName", &ObstacleStuff::uniqueName)
        .Field("minGap", &ObstacleStuff::minGap)
        .Field("minSpeed", &ObstacleStuff::minSpeed);
}

QMX_REGISTER_COMPONENT(SpawnObstacles)

void SpawnObstacles::DeclareSettings(Settings<SpawnObstacles>& s) {
    s.Field("level", &SpawnObstacles::level);
}

QMX_REGISTER_COMPONENT(SpawnClouds)

void SpawnClouds::DeclareSettings(Settings<SpawnClouds>& s) {
    s.Field("level", &SpawnClouds::level)
        .Field("cloud", &SpawnClouds::cloud)
        .Field("minimumCloudHeight", &SpawnClouds::minimumCloudHeight)
        .Field("maximumCloudHeight", &SpawnClouds::maximumCloudHeight);
}

QMX_REGISTER_COMPONENT(DestroyOnLeftEdge)

void DestroyOnLeftEdge::DeclareSettings(Settings<DestroyOnLeftEdge>& s) {
    s.Field("ground", &DestroyOnLeftEdge::ground);
}

namespace {
// Hands a fresh instance the run it scrolls with and the edge it leaves by.
void Attach(Entity* instance, Level* level, Entity* ground) {
    // Either component may be absent, and then that part is skipped. Without a ground,
    // DestroyOnLeftEdge does nothing, so an instance has to pass through here to be removed at the
    // edge.
    if (auto* m = instance->GetComponentInChildren<MoveRelatively>()) m->level = level;
    if (auto* d = instance->GetComponentInChildren<DestroyOnLeftEdge>()) d->ground = ground;
}
}  // namespace

// ---------------------------------------------------------------- obstacles

void SpawnObstacles::Start() {
    if (!level) level = Level::Main();
}

void SpawnObstacles::Update() {
    if (!level) return;
    // Progress is counted in units travelled, not seconds, so a faster run reaches the next spawn
    // sooner. spawnAt begins at 0, which makes the first spawn due at once.
    distance += Time::deltaTime * level->mainSpeed;
    if (distance >= spawnAt) Spawn();
}

bool SpawnObstacles::Allowed(const ObstacleStuff& o) const {
    // Both history slots must hold this name to block it: after A, A another A is refused, while
    // after A, B either may come.
    bool thirdInARow = o.uniqueName == obstacleHistory[0] && o.uniqueName == obstacleHistory[1];
    return !thirdInARow && o.minSpeed <= level->mainSpeed;
}

// Draws evenly among the allowed obstacles by redrawing refused ones. The check before the loop
// and the test inside it must stay the same, or the loop could run without end.
int SpawnObstacles::Choose() {
    const auto& list = level->ObstacleTemplates();
    const int n = static_cast<int>(list.size());
    // Redrawing until a choice is allowed never ends when none is: check that first.
    bool any = false;
    for (const Template* t : list)
        if (const auto* o = t->Root()->GetComponent<ObstacleStuff>(); o && Allowed(*o)) any = true;
    if (!any) return -1;
    for (;;) {
        int i = Random::Range(0, n);
        const auto* o = list[i]->Root()->GetComponent<ObstacleStuff>();
        if (o && Allowed(*o)) return i;
    }
}

Entity* SpawnObstacles::Spawn() {
    int index = Choose();
    if (index < 0) {
        // Nothing may come now (all too fast, or one kind only): try again next frame.
        if (!m_Warned) Log::Warning("SpawnObstacles: no obstacle is allowed at this speed");
        // Returning before distance is reset is what keeps the spawn due on the next Update. The
        // flag limits the warning to one per component.
        m_Warned = true;
        return nullptr;
    }
    const Template* t = level->ObstacleTemplates()[index];
    // Choose returns only templates with an ObstacleStuff on the root, so the pointer is not null
    // here.
    obstacleHistory[obstacleHistoryIndex] = t->Root()->GetComponent<ObstacleStuff>()->uniqueName;
    // The two slots are overwritten in turn, so they hold the last two names.
    obstacleHistoryIndex = (obstacleHistoryIndex + 1) % 2;

    Entity* self = GetEntity();
    // The scale is the full width, so half of it is the right edge as long as the ground is
    // centred on x = 0.
    float halfWidth = self->LocalScale().x * 0.5f;
    Entity* instance = self->GetScene()->Instantiate(*t, {halfWidth, self->Position().y, 0.0f},
                                                     glm::quat(1, 0, 0, 0));
    Attach(instance, level.Get(), self);
    obstacleStuff = instance->GetComponent<ObstacleStuff>();

    auto* col = instance->GetComponentInChildren<Collider2D>(true);
    float w = col ? col->Bounds().size.x : 0.0f;
    float minGap = obstacleStuff ? obstacleStuff->minGap : 500.0f;
    distance = 0.0f;
    // Width 20, speed 8 and minGap 100 give 20 * 8 * 0.25 + 100 * 0.6 = 100, which the random
    // factor stretches to between 100 and 150. The speed is the one at spawn time; later
    // acceleration does not change this gap.
    spawnAt = (w * level->mainSpeed * 0.25f + minGap * 0.6f) * (1.0f + 0.5f * Random::Value());
    return instance;
}

// ---------------------------------------------------------------- clouds

void SpawnClouds::Start() {
    if (!level) level = Level::Main();
    // The template is looked up once. If the name is empty or unknown, m_Cloud stays null and no
    // cloud appears.
    if (!cloud.empty()) m_Cloud = TemplateLibrary::Get().Find(cloud);
}

void SpawnClouds::Update() {
    if (!level) return;
    distance += Time::deltaTime * level->mainSpeed;
    if (distance >= spawnAt) Spawn();
}

Entity* SpawnClouds::Spawn() {
    Entity* self = GetEntity();
    Entity* instance = nullptr;
    float r1 = Random::Value();
    if (m_Cloud) {
        // Limits of 2 and 4 with r1 = 0.25 give a height of 2.5.
        glm::vec3 at(self->LocalScale().x * 0.5f,
                     minimumCloudHeight + r1 * (maximumCloudHeight - minimumCloudHeight),
                     self->Position().z);
        instance = self->GetScene()->Instantiate(*m_Cloud, at, glm::quat(1, 0, 0, 0));
        Attach(instance, level.Get(), self);
    }
    // This runs even when no cloud was made, so a missing template waits a full gap before the
    // next attempt instead of retrying every frame.
    distance = 0.0f;
    // A draw of 0 gives 412, 0.5 gives 1012 and 1 gives 1612.
    spawnAt = (Random::Value() * 300.0f + 103.0f) * 4.0f;
    return instance;
}

// ---------------------------------------------------------------- left edge

void DestroyOnLeftEdge::Update() {
    if (!ground) return;
    Entity* e = GetEntity();
    // A ground of scale 20 removes the entity once its position reaches -10. The position is
    // tested, not the sprite's far side, so the ground should reach beyond the visible area.
    if (e->Position().x <= -ground->LocalScale().x * 0.5f) Destroy(e);
}

}  // namespace qmx::dash
