#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>

#include "platform/core/Entity.h"
#include "platform/physics/Shapes.h"

namespace qmx {

PhysicsWorld::PhysicsWorld() {
    // Room for a busy track from the start: steps do not grow the lists (and allocate) later.
    m_Colliders.reserve(2048);
    m_Proxies.reserve(2048);
    for (auto* list : {&m_Contacts, &m_Next}) list->reserve(256);
    for (auto* list : {&m_Events, &m_Delivering}) list->reserve(256);
}

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld world;
    return world;
}

void PhysicsWorld::EnsureJoined() {
    if (!Engine::HasCurrent()) return;
    Engine& e = Engine::Current();
    if (!e.FindSystem<PhysicsWorld>()) e.AddSystem(this);
}

void PhysicsWorld::Register(Collider* c) {
    if (c->worldIndex >= 0) return;
    EnsureJoined();
    c->worldIndex = static_cast<int>(m_Colliders.size());
    m_Colliders.push_back(c);
    m_ProxiesStale = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    int i = c->worldIndex;
    if (i < 0 || i >= static_cast<int>(m_Colliders.size()) || m_Colliders[i] != c) return;
    m_Colliders[i] = m_Colliders.back();
    m_Colliders[i]->worldIndex = i;
    m_Colliders.pop_back();
    c->worldIndex = -1;
    m_ProxiesStale = true;
    // Its contacts end quietly: no exit is delivered for an object leaving the world.
    auto gone = [c](const auto& x) { return x.a == c || x.b == c; };
    m_Contacts.erase(std::remove_if(m_Contacts.begin(), m_Contacts.end(), gone), m_Contacts.end());
    m_Events.erase(std::remove_if(m_Events.begin(), m_Events.end(), gone), m_Events.end());
}

uint64_t PhysicsWorld::PairKey(const Collider* a, const Collider* b) {
    uint64_t ia = a->Id().index, ib = b->Id().index;
    return ia < ib ? (ia << 32) | ib : (ib << 32) | ia;
}

bool PhysicsWorld::Overlaps(const Collider& a, const Collider& b) {
    const OrientedBox &sa = a.WorldShape(), &sb = b.WorldShape();
    bool aBox = a.GetShape() == Collider::Shape::Box, bBox = b.GetShape() == Collider::Shape::Box;
    if (aBox && bBox) return shapes::BoxBox(sa, sb);
    if (aBox) return shapes::BoxSphere(sa, sb.center, sb.halfExtents.x);
    if (bBox) return shapes::BoxSphere(sb, sa.center, sa.halfExtents.x);
    return shapes::SphereSphere(sa.center, sa.halfExtents.x, sb.center, sb.halfExtents.x);
}

void PhysicsWorld::FixedStep(float) {
    // Broadphase: sort and sweep along the axis over which the colliders spread the most (down
    // a track, not across its lanes) over the current world bounds. Things move little in one
    // step, so the last step's order is kept and an insertion sort mends it in about one pass;
    // a full sort only when colliders joined or left, or the axis changed.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    auto refresh = [&lo, &hi](Proxy& p) {
        p.bounds = p.collider->WorldBounds();
        glm::vec3 centre = (p.bounds.min + p.bounds.max) * 0.5f;
        lo = glm::min(lo, centre);
        hi = glm::max(hi, centre);
    };
    if (m_ProxiesStale) {
        m_Proxies.clear();
        for (Collider* c : m_Colliders) m_Proxies.push_back({{}, c});
    }
    for (Proxy& p : m_Proxies) refresh(p);
    glm::vec3 spread = hi - lo;
    int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    if (m_Proxies.empty()) axis = m_Axis;
    auto before = [axis](const Proxy& a, const Proxy& b) {
        return a.bounds.min[axis] < b.bounds.min[axis];
    };
    if (m_ProxiesStale || axis != m_Axis) {
        std::sort(m_Proxies.begin(), m_Proxies.end(), before);
        m_ProxiesStale = false;
        m_Axis = axis;
    } else {
        // A big upheaval (a teleport) gives up on mending after a few passes' worth of swaps.
        size_t budget = 4 * m_Proxies.size() + 64;
        for (size_t i = 1; i < m_Proxies.size() && budget; ++i)
            for (size_t j = i; j > 0 && budget && before(m_Proxies[j], m_Proxies[j - 1]);
                 --j, --budget)
                std::swap(m_Proxies[j], m_Proxies[j - 1]);
        if (!budget) std::sort(m_Proxies.begin(), m_Proxies.end(), before);
    }
    m_Next.clear();
    const size_t n = m_Proxies.size();
    for (size_t i = 0; i < n; ++i) {
        const Proxy& p = m_Proxies[i];
        for (size_t j = i + 1; j < n && m_Proxies[j].bounds.min[axis] <= p.bounds.max[axis]; ++j) {
            const Proxy& q = m_Proxies[j];
            if (!p.collider->isTrigger && !q.collider->isTrigger) continue;
            if (p.collider->GetEntity() == q.collider->GetEntity()) continue;
            if (!p.bounds.Intersects(q.bounds)) continue;
            if (!Overlaps(*p.collider, *q.collider)) continue;
            m_Next.push_back({PairKey(p.collider, q.collider), p.collider, q.collider});
        }
    }
    std::sort(m_Next.begin(), m_Next.end());
    // Compare with the previous step: new pairs enter, missing pairs exit.
    size_t a = 0, b = 0;
    while (a < m_Contacts.size() || b < m_Next.size()) {
        if (b == m_Next.size() || (a < m_Contacts.size() && m_Contacts[a].key < m_Next[b].key)) {
            m_Events.push_back({m_Contacts[a].a, m_Contacts[a].b, false});
            ++a;
        } else if (a == m_Contacts.size() || m_Next[b].key < m_Contacts[a].key) {
            m_Events.push_back({m_Next[b].a, m_Next[b].b, true});
            ++b;
        } else {
            ++a;
            ++b;
        }
    }
    m_Contacts.swap(m_Next);
}

void PhysicsWorld::AfterFixedStep() {
    if (m_Events.empty()) return;
    m_Delivering.swap(m_Events);
    m_Events.clear();
    for (size_t i = 0; i < m_Delivering.size(); ++i) {
        Event ev = m_Delivering[i];
        // A callback may have switched one of them off: it has left the world.
        if (ev.a->worldIndex < 0 || ev.b->worldIndex < 0) continue;
        Entity* ea = ev.a->GetEntity();
        Entity* eb = ev.b->GetEntity();
        for (size_t k = 0; k < ea->Components().size(); ++k) {
            Component* c = ea->Components()[k].get();
            if (c->IsDestroyRequested()) continue;
            if (ev.enter)
                c->OnTriggerEnter(ev.b);
            else
                c->OnTriggerExit(ev.b);
        }
        if (ev.a->worldIndex < 0 || ev.b->worldIndex < 0) continue;
        for (size_t k = 0; k < eb->Components().size(); ++k) {
            Component* c = eb->Components()[k].get();
            if (c->IsDestroyRequested()) continue;
            if (ev.enter)
                c->OnTriggerEnter(ev.a);
            else
                c->OnTriggerExit(ev.a);
        }
    }
    m_Delivering.clear();
}

}  // namespace qmx
