#pragma once
// Behaviour attached to one entity. The engine alone calls the callbacks, in the frame order
// input -> fixed steps (physics, then contact callbacks) -> Update -> routines -> LateUpdate
// -> render -> deferred destroys -> pending scene loads. Within a phase, creation order.
//
// Lifecycle: Awake once, when the entity first becomes active in the hierarchy; OnEnable /
// OnDisable whenever the component starts or stops being active and enabled; Start once,
// before its first Update; OnDestroy when it is destroyed (at the end of the frame).
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace qmx {

class Entity;
class Collider;
class Collider2D;
struct Collision2D;
class ComponentType;

class Component : public Object {
public:
    ~Component() override;

    Entity* GetEntity() const { return m_Entity; }
    Entity* entity() const { return m_Entity; }

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Routines owned by this component; they stop when the entity is deactivated or
    // destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // The registered type (settings, name). Every registered component overrides it through
    // QMX_COMPONENT.
    virtual const ComponentType* Type() const { return nullptr; }
    const char* TypeName() const;

protected:
    friend class Engine;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only note that the class has none: the frame then skips it.
    virtual void Update() { m_NoUpdate = true; }
    virtual void FixedUpdate() { m_NoFixedUpdate = true; }
    virtual void LateUpdate() { m_NoLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

public:
    // Contact callbacks (called by the physics modules after each fixed step).
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}
    virtual void OnCollisionEnter2D(const Collision2D& collision) {}
    virtual void OnCollisionExit2D(const Collision2D& collision) {}

    // Engine internals: this component's class's row in the KindCast table, once known.
    mutable const std::vector<std::ptrdiff_t>* m_KindRow = nullptr;

private:
    friend class Entity;
    Entity* m_Entity = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_EnableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool m_DestroyCalled = false;
    bool m_NoUpdate = false;
    bool m_NoFixedUpdate = false;
    bool m_NoLateUpdate = false;

protected:
    friend class TemplateCopier;
    friend class ComponentLoader;
    // Only for the loaders: set before the component joins the world.
    void SetEnabledInitial(bool enabled) { m_Enabled = enabled; }
};

}  // namespace qmx
