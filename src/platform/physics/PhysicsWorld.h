#pragma once
// The 3D physics world: registered colliders, the trigger contacts of the last step, and the
// engine system that updates them each fixed step. One world serves the current engine; it
// joins that engine's systems when the first collider registers.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace qmx {

class PhysicsWorld : public EngineSystem {
public:
    static PhysicsWorld& Get();
    PhysicsWorld();

    void Register(Collider* c);
    void Unregister(Collider* c);
    const std::vector<Collider*>& Colliders() const { return m_Colliders; }
    size_t ContactCount() const { return m_Contacts.size(); }

    void FixedStep(float step) override;
    void AfterFixedStep() override;

    // Exact shape overlap of two colliders.
    static bool Overlaps(const Collider& a, const Collider& b);

private:
    struct Contact {
        uint64_t key;  // both object ids, lower first: one entry per pair
        Collider* a;
        Collider* b;
        bool operator<(const Contact& o) const { return key < o.key; }
    };
    struct Event {
        Collider* a;
        Collider* b;
        bool enter;
    };
    struct Proxy {
        Bounds bounds;
        Collider* collider;
    };

    void EnsureJoined();
    static uint64_t PairKey(const Collider* a, const Collider* b);

    std::vector<Collider*> m_Colliders;
    std::vector<Proxy> m_Proxies;  // sorted by bounds.min[m_Axis] as of the last step
    bool m_ProxiesStale = true;    // colliders joined or left since
    int m_Axis = 0;
    std::vector<Contact> m_Contacts;  // sorted by key
    std::vector<Contact> m_Next;
    std::vector<Event> m_Events;
    std::vector<Event> m_Delivering;
    Engine* m_Engine = nullptr;
};

}  // namespace qmx
