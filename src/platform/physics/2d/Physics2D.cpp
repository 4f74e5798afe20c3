/*
 * Moves the bodies, pushes dynamic ones out of solid boxes and reports which collider pairs began
 * or stopped touching. FixedStep caches each collider's body, integrates, then compares this
 * step's contacts with the last step's to queue events. AfterFixedStep delivers them, so callbacks
 * run only once the gathering is finished. Contacts hold object ids, not pointers, and are
 * resolved at delivery.
 */
#include "platform/physics/2d/Physics2D.h"

#include <algorithm>

#include "platform/core/Entity.h"
#include "platform/physics/2d/Collider2D.h"
#include "platform/physics/2d/Collision2D.h"
#include "platform/physics/2d/Rigidbody2D.h"

namespace qmx {

glm::vec2 Physics2D::gravity{0.0f, -9.81f};
float Physics2D::contactOffset = 0.01f;

namespace {
// A fixed order of ids lets a pair be stored one way round and the two contact lists be merged in
// step.
bool Less(ObjectId x, ObjectId y) {
    return x.index != y.index ? x.index < y.index : x.generation < y.generation;
}
bool LessContact(const auto& x, const auto& y) {
    if (!(x.a == y.a)) return Less(x.a, y.a);
    return Less(x.b, y.b);
}
bool SameContact(const auto& x, const auto& y) {
    return x.a == y.a && x.b == y.b;
}

template <class T>
void Erase(std::vector<T*>& v, T* item) {
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}
}  // namespace

Physics2DWorld& Physics2DWorld::Get() {
    static Physics2DWorld s_World;
    return s_World;
}

// Must run before an item is added, since joining a new engine empties the lists.
void Physics2DWorld::Join() {
    if (!Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    if (engine.FindSystem<Physics2DWorld>()) return;
    // A new engine (the app's, or the next test's): nothing of the old world is valid.
    m_Colliders.clear();
    m_Bodies.clear();
    m_Current.clear();
    m_Previous.clear();
    m_Events.clear();
    // Room for a scene's worth up front, so that a step never grows a list mid-game.
    for (auto* list : {&m_Current, &m_Previous}) list->reserve(128);
    m_Events.reserve(128);
    m_Delivering.reserve(128);
    m_Colliders.reserve(256);
    m_ColliderBodies.reserve(256);
    m_Bodies.reserve(64);
    engine.AddSystem(this);
}

void Physics2DWorld::Add(Collider2D* c) {
    Join();
    if (std::find(m_Colliders.begin(), m_Colliders.end(), c) == m_Colliders.end())
        m_Colliders.push_back(c);
}
// No exit is queued here: the next Gather finds the pair missing and reports it.
void Physics2DWorld::Remove(Collider2D* c) {
    Erase(m_Colliders, c);
}
void Physics2DWorld::Add(Rigidbody2D* b) {
    Join();
    if (std::find(m_Bodies.begin(), m_Bodies.end(), b) == m_Bodies.end()) m_Bodies.push_back(b);
}
void Physics2DWorld::Remove(Rigidbody2D* b) {
    Erase(m_Bodies, b);
}

// m_ColliderBodies runs parallel to m_Colliders, so neither may be reordered until Gather is done.
// The cache spares a walk up the parents for each pair tested.
void Physics2DWorld::FixedStep(float step) {
    m_ColliderBodies.resize(m_Colliders.size());
    for (size_t i = 0; i < m_Colliders.size(); ++i)
        m_ColliderBodies[i] = m_Colliders[i]->AttachedRigidbody();
    Integrate(step);
    Gather();
}

void Physics2DWorld::Integrate(float step) {
    for (Rigidbody2D* b : m_Bodies) {
        if (b->bodyType == RigidbodyType2D::Static) continue;
        // Velocity changes before position, so gravity acts within the same step: at -9.81, scale
        // 1 and a step of 0.02, velocity gains -0.1962 and a body at rest moves by -0.003924.
        // Other non-static bodies move by their velocity alone and are not pushed out of anything.
        if (b->bodyType == RigidbodyType2D::Dynamic)
            b->velocity += Physics2D::gravity * b->gravityScale * step;
        if (b->velocity != glm::vec2(0.0f)) b->MovePosition(b->Position() + b->velocity * step);
        if (b->bodyType == RigidbodyType2D::Dynamic) Resolve(b);
    }
}

// Pushes a dynamic body's solid boxes out of every solid box that does not move with physics,
// along the axis of least penetration, and cancels the velocity into that surface.
void Physics2DWorld::Resolve(Rigidbody2D* body) {
    for (size_t i = 0; i < m_Colliders.size(); ++i) {
        Collider2D* mine = m_Colliders[i];
        if (m_ColliderBodies[i] != body || mine->isTrigger) continue;
        for (size_t j = 0; j < m_Colliders.size(); ++j) {
            Collider2D* solid = m_Colliders[j];
            Rigidbody2D* sb = m_ColliderBodies[j];
            if (solid->isTrigger || sb == body) continue;
            // Two dynamic bodies do not push each other apart; Gather still reports their contact.
            if (sb && sb->bodyType == RigidbodyType2D::Dynamic) continue;
            // Read afresh for each pair, because an earlier push may have moved the body.
            Bounds2D a = mine->Bounds(), s = solid->Bounds();
            if (!a.Overlaps(s)) continue;
            glm::vec2 d = a.center - s.center;
            glm::vec2 pen = a.Extents() + s.Extents() - glm::abs(d);
            glm::vec2 push(0.0f);
            // A unit box at (0, 0.9) over one at the origin penetrates by (1, 0.1), so it is
            // pushed up 0.1 and rests at 1.0 rather than being thrown sideways.
            if (pen.x < pen.y)
                push.x = d.x >= 0 ? pen.x : -pen.x;
            else
                push.y = d.y >= 0 ? pen.y : -pen.y;
            body->MovePosition(body->Position() + push);
            // Opposite signs mean motion into the surface; velocity already leading away is kept,
            // so a jump is not cut short.
            if (push.x != 0 && push.x * body->velocity.x < 0) body->velocity.x = 0;
            if (push.y != 0 && push.y * body->velocity.y < 0) body->velocity.y = 0;
        }
    }
}

void Physics2DWorld::Gather() {
    m_Current.clear();
    const size_t n = m_Colliders.size();
    for (size_t i = 0; i < n; ++i) {
        Rigidbody2D* bi = m_ColliderBodies[i];
        // A pair needs at least one body; a collider without one is picked up from the body's side
        // in the inner loop.
        if (!bi) continue;
        Collider2D* ci = m_Colliders[i];
        Bounds2D bounds = ci->Bounds();
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            Rigidbody2D* bj = m_ColliderBodies[j];
            if (bj == bi) continue;
            if (bj && j < i) continue;  // a pair of two bodies is seen once
            Collider2D* cj = m_Colliders[j];
            bool trigger = ci->isTrigger || cj->isTrigger;
            // Unit boxes resolved to exactly 1.0 apart fail the strict overlap test 1.0 < 1.0; the
            // negative margin makes it 1.0 < 1.01, so a resting contact persists from step to
            // step.
            float margin = trigger ? 0.0f : -Physics2D::contactOffset;
            if (!bounds.Overlaps(cj->Bounds(), margin)) continue;
            Contact c{ci->Id(), cj->Id(), trigger};
            if (Less(c.b, c.a)) std::swap(c.a, c.b);
            m_Current.push_back(c);
        }
    }
    std::sort(m_Current.begin(), m_Current.end(),
              [](auto& x, auto& y) { return LessContact(x, y); });
    // Merge the sorted lists: vanished pairs exit, new pairs enter. Exits of a step are
    // reported before its enters, so a hand-over between two colliders of one entity (a
    // hero swapping its standing box for its ducking box) ends on the new contact.
    for (int pass = 0; pass < 2; ++pass) {
        const bool enters = pass == 1;
        // Both lists are sorted, so when the front elements differ, the smaller one is missing
        // from the other list. Previous {1-2, 1-3} against current {1-3, 1-4} gives an exit for
        // 1-2, nothing for 1-3 and an enter for 1-4.
        size_t p = 0, c = 0;
        while (p < m_Previous.size() || c < m_Current.size()) {
            if (c == m_Current.size() ||
                (p < m_Previous.size() && LessContact(m_Previous[p], m_Current[c]))) {
                if (!enters) m_Events.push_back({m_Previous[p], false});
                ++p;
            } else if (p == m_Previous.size() || LessContact(m_Current[c], m_Previous[p])) {
                if (enters) m_Events.push_back({m_Current[c], true});
                ++c;
            } else {
                ++p;
                ++c;
            }
        }
    }
    // This step's sorted list becomes the reference for the next, and the old storage is reused.
    std::swap(m_Previous, m_Current);
}

void Physics2DWorld::AfterFixedStep() {
    if (m_Events.empty()) return;
    // Callbacks may enable or disable colliders; they see the events of this step only.
    std::swap(m_Delivering, m_Events);
    m_Events.clear();
    for (const Event& e : m_Delivering) Deliver(e);
    m_Delivering.clear();
}

namespace {
void Notify(Entity* target, bool trigger, bool enter, Collider2D* other, const Collision2D& col) {
    if (!target || target->IsDestroyRequested()) return;
    const auto& comps = target->Components();
    // The size is read on each turn since a callback may change the component list, and the
    // enabled check comes just before the call so that one callback can switch off a later
    // component.
    for (size_t k = 0; k < comps.size(); ++k) {
        Component* c = comps[k].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (trigger) {
            if (enter)
                c->OnTriggerEnter2D(other);
            else
                c->OnTriggerExit2D(other);
        } else {
            if (enter)
                c->OnCollisionEnter2D(col);
            else
                c->OnCollisionExit2D(col);
        }
    }
}

void NotifySide(Collider2D* self, Collider2D* other, bool trigger, bool enter) {
    Collision2D col;
    col.collider = other;
    col.otherCollider = self;
    col.rigidbody = other->AttachedRigidbody();
    col.otherRigidbody = self->AttachedRigidbody();
    col.entity = other->GetEntity();
    // Velocities are read after the step, so the speed that Resolve cancelled on landing no longer
    // shows here.
    glm::vec2 vo = col.rigidbody ? col.rigidbody->velocity : glm::vec2(0.0f);
    glm::vec2 vs = col.otherRigidbody ? col.otherRigidbody->velocity : glm::vec2(0.0f);
    col.relativeVelocity = vo - vs;
    Bounds2D a = self->Bounds(), b = other->Bounds();
    glm::vec2 d = a.center - b.center;
    glm::vec2 pen = a.Extents() + b.Extents() - glm::abs(d);
    // Same choice of axis as in Resolve: a box resting on a floor gets (0, 1), the floor gets (0,
    // -1).
    col.normal = pen.x < pen.y ? glm::vec2(d.x >= 0 ? 1.0f : -1.0f, 0.0f)
                               : glm::vec2(0.0f, d.y >= 0 ? 1.0f : -1.0f);
    Entity* e = self->GetEntity();
    Notify(e, trigger, enter, other, col);
    // A body on a parent entity hears of contacts made by its child colliders as well; the check
    // avoids telling one entity twice.
    if (col.otherRigidbody && col.otherRigidbody->GetEntity() != e)
        Notify(col.otherRigidbody->GetEntity(), trigger, enter, other, col);
}
}  // namespace

void Physics2DWorld::Deliver(const Event& e) {
    auto* a = dynamic_cast<Collider2D*>(Object::Resolve(e.contact.a));
    auto* b = dynamic_cast<Collider2D*>(Object::Resolve(e.contact.b));
    if (!a || !b) return;  // one side is gone: nobody left to pair the callback with
    NotifySide(a, b, e.contact.trigger, e.enter);
    NotifySide(b, a, e.contact.trigger, e.enter);
}

}  // namespace qmx
