#include "track/TrackSegment.h"

#include <cmath>

#include "character/Coin.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"
#include "platform/data/Pooler.h"

namespace qmx {

QMX_REGISTER_COMPONENT(TrackSegment)

void TrackSegment::DeclareSettings(Settings<TrackSegment>& s) {
    s.Field("pathParent", &TrackSegment::pathParent)
        .Field("hasCoins", &TrackSegment::hasCoins)
        .Field("possibleObstacles", &TrackSegment::possibleObstacles)
        .Field("obstaclePositions", &TrackSegment::obstaclePositions);
}

void TrackSegment::Awake() {
    UpdateWorldLength();
    Entity* self = GetEntity();
    objectRoot = Engine::Current().CreateEntity("ObjectRoot", self);
    collectibleTransform = Engine::Current().CreateEntity("Collectibles", objectRoot);
    // Room for what a run places here (a few obstacles, a lane of fruit every step and a half):
    // placing it does not grow the lists one by one.
    objectRoot->ReserveChildren(8);
    collectibleTransform->ReserveChildren(32);
}

void TrackSegment::UpdateWorldLength() {
    m_WorldLength = 0.0f;
    Entity* path = pathParent.Get();
    if (!path || path->ChildCount() < 2) {
        Log::Error("Segment '" + GetEntity()->name + "' needs a path of at least two points");
        return;
    }
    for (size_t i = 1; i < path->ChildCount(); ++i)
        m_WorldLength += glm::distance(path->Child(i - 1)->Position(), path->Child(i)->Position());
}

void TrackSegment::GetPointAt(float t, glm::vec3& pos, glm::quat& rot) const {
    Entity* path = pathParent.Get();
    const int n = path ? static_cast<int>(path->ChildCount()) : 0;
    if (n == 0) {
        pos = GetEntity()->Position();
        rot = GetEntity()->Rotation();
        return;
    }
    float c = std::clamp(t, 0.0f, 1.0f);
    float s = c * static_cast<float>(n - 1);
    int i = static_cast<int>(std::floor(s));
    if (i >= n - 1) {
        Entity* p = path->Child(n - 1);
        pos = p->Position();
        rot = p->Rotation();
        return;
    }
    float f = s - static_cast<float>(i);
    Entity* a = path->Child(i);
    Entity* b = path->Child(i + 1);
    pos = glm::mix(a->Position(), b->Position(), f);
    glm::quat qa = a->Rotation(), qb = b->Rotation();
    // Normalised linear blend (not spherical), taking the short way round.
    if (glm::dot(qa, qb) < 0.0f) qb = -qb;
    rot = glm::normalize(qa * (1.0f - f) + qb * f);
}

void TrackSegment::ReturnCoins() {
    if (!collectibleTransform) return;
    while (collectibleTransform->ChildCount() > 0) {
        Entity* coin = collectibleTransform->Child(0);
        coin->SetParent(nullptr, true);
        if (Coin::coinPool)
            Coin::coinPool->Free(coin);
        else
            Destroy(coin);
    }
}

void TrackSegment::Cleanup() {
    ReturnCoins();
    Destroy(GetEntity());
}

namespace {
// Out of the tree at once (a destroy waits for the frame's end, and the segment may be
// switched on again before it), then destroyed.
void Drop(Entity* e) {
    e->SetParent(nullptr, true);
    if (!e->IsDestroyRequested()) Destroy(e);
}
}  // namespace

void TrackSegment::Strip() {
    ReturnCoins();
    if (objectRoot)
        for (size_t i = objectRoot->ChildCount(); i-- > 0;)
            if (Entity* c = objectRoot->Child(i); c != collectibleTransform) Drop(c);
    Entity* self = GetEntity();
    if (IsBuilt())
        while (self->ChildCount() > m_OwnChildren) Drop(self->Child(self->ChildCount() - 1));
}

}  // namespace qmx
