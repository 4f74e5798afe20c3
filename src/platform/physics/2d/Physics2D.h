#pragma once
// The 2D physics world: global settings (`Physics2D`) and the engine system that steps the
// bodies and gathers contacts (`Physics2DWorld`). The world joins the current engine when the
// first collider or body becomes active, so scenes and tests need no set-up.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace qmx {

class Collider2D;
class Rigidbody2D;

class Physics2D {
public:
    static glm::vec2 gravity;
    // Colliders this close count as touching for collisions (resolved boxes sit exactly on
    // each other). Triggers need a real overlap.
    static float contactOffset;
};

class Physics2DWorld final : public EngineSystem {
public:
    static Physics2DWorld& Get();

    void Add(Collider2D* c);
    void Remove(Collider2D* c);
    void Add(Rigidbody2D* b);
    void Remove(Rigidbody2D* b);

    void FixedStep(float step) override;
    void AfterFixedStep() override;

    size_t ColliderCount() const { return m_Colliders.size(); }
    size_t ContactCount() const { return m_Previous.size(); }

private:
    struct Contact {
        ObjectId a, b;  // a < b
        bool trigger = false;
    };
    struct Event {
        Contact contact;
        bool enter = false;
    };

    void Join();
    void Integrate(float step);
    void Resolve(Rigidbody2D* body);
    void Gather();
    void Deliver(const Event& e);

    std::vector<Collider2D*> m_Colliders;
    std::vector<Rigidbody2D*> m_ColliderBodies;  // per collider, refreshed each step
    std::vector<Rigidbody2D*> m_Bodies;
    std::vector<Contact> m_Current;
    std::vector<Contact> m_Previous;
    std::vector<Event> m_Events;
    std::vector<Event> m_Delivering;
};

}  // namespace qmx
