#pragma once
// The running world: scenes, the component lists in creation order, the frame loop,
// deferred destroys, scene loads and the routine scheduler. One engine is current at a time
// (the app's, or a test's).
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/KindCast.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace qmx {

// A module that takes part in the frame (input, physics, renderer, audio, UI event system).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}           // before everything (input polling)
    virtual void FixedStep(float step) {}  // after FixedUpdate
    virtual void AfterFixedStep() {}       // deliver contacts gathered in FixedStep
    virtual void AfterUpdate() {}          // after Update, before routines (UI events)
    virtual void Render() {}               // after LateUpdate
    virtual void EndFrame() {}             // after destroys and scene loads
    virtual void OnEntityDestroyed(Entity*) {}
};

enum class LoadSceneMode { Single, Additive };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // --- frame
    // Runs one frame of unscaledDt seconds; with `draw` false the systems are not asked to
    // render it (steps played through at once, outside the display's frames).
    void Frame(float unscaledDt, bool draw = true);
    int FrameCount() const;
    // Where the frame loop is now: between frames, or in which part of a frame.
    enum class Phase {
        Between,
        BeginFrame,
        Fixed,
        Update,
        AfterUpdate,
        Routines,
        Late,
        Render,
        End
    };
    Phase phase() const { return m_Phase; }

    // --- systems (not owned)
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    template <class T>
    T* FindSystem() const {
        for (EngineSystem* s : m_Systems)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // --- scenes
    // Registers code that builds a scene of this name (takes precedence over content files).
    using SceneBuilder = std::function<bool(Scene&)>;
    void RegisterSceneBuilder(const std::string& name, SceneBuilder builder);
    // Fills a scene from content; returns false with the error logged when it cannot.
    using SceneSource = std::function<bool(Scene&, const std::string& name)>;
    void SetSceneSource(SceneSource source);
    bool SceneExists(const std::string& name) const;

    // Loads at the end of this frame. Single replaces every scene except the persistent one.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over a few frames, with progress; done once the scene is in the world.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Loads now, inside this call (tests and start-up). Returns nullptr on failure.
    Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* CreateScene(const std::string& name);  // empty, loaded, made active if none is
    Scene* ActiveScene() const { return m_ActiveScene; }
    void SetActiveScene(Scene* scene) { m_ActiveScene = scene; }
    Scene* FindScene(const std::string& name) const;
    Scene* PersistentScene() { return m_Persistent.get(); }
    std::vector<Scene*> LoadedScenes() const;
    bool IsSceneLoadPending() const { return !m_PendingLoads.empty(); }

    // --- entities
    // New entity in the active scene (or under parent, in the parent's scene).
    Entity* CreateEntity(const std::string& name, Entity* parent = nullptr);
    // Destroyed at the end of this frame, or the first frame end after delay seconds.
    void Destroy(Entity* entity, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);
    // Immediately (between frames only: tests, teardown).
    void DestroyImmediate(Entity* entity);
    // The entity (a root) and its children survive scene loads.
    void DontDestroyOnLoad(Entity* entity);

    // Active entity by name ("A/B" walks children), or by tag.
    Entity* Find(const std::string& name) const;
    Entity* FindWithTag(const std::string& tag) const;
    void FindAllWithTag(const std::string& tag, std::vector<Entity*>& out) const;
    // Active and enabled components of a type, creation order. Each type asked for gets a
    // list of its components, kept up to date as components join and leave the world, so a
    // query walks only that type's components, and a scene change updates it like any other
    // coming and going (see the per-type lists below).
    template <class T>
    T* FindObjectOfType() const {
        const TypeList& list = ListOf<T>();
        for (const TypeEntry& e : list.entries)
            if (e.component && e.component->IsActiveAndEnabled()) return static_cast<T*>(e.object);
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out) const {
        const TypeList& list = ListOf<T>();
        for (const TypeEntry& e : list.entries)
            if (e.component && e.component->IsActiveAndEnabled())
                out.push_back(static_cast<T*>(e.object));
    }
    size_t ComponentCount() const { return m_Components.size(); }

    // --- application
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();
    RoutineScheduler& Routines() { return m_Routines; }

    // --- engine internals used by Entity, Component and the loaders
    void OnComponentAdded(Component* c);
    void ActivateTree(Entity* root);  // brings a freshly built tree into the world
    void OnActiveChanged(Entity* entity);
    void OnEnabledChanged(Component* c);

private:
    // --- per-type component lists
    // A list per type that has been asked for (by its KindCast column): every component in
    // the world that is a T, with its T pointer, in creation order. Entries of components that
    // leave are cleared at once and swept at the frame's end.
    struct TypeEntry {
        Component* component;
        void* object;  // the component as a T
    };
    struct TypeList {
        kinds::Caster cast = nullptr;
        std::vector<TypeEntry> entries;
        bool holes = false;
        bool built = false;
    };
    template <class T>
    const TypeList& ListOf() const {
        size_t slot = kinds::Slot<T>();
        if (slot < m_TypeLists.size() && m_TypeLists[slot].built) return m_TypeLists[slot];
        return BuildList(slot, &kinds::CastTo<T>);
    }
    const TypeList& BuildList(size_t slot, kinds::Caster cast) const;
    void ListComponent(Component* c);
    void UnlistComponent(Component* c);
    void ClearComponentSlot(size_t index);

    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
        int framesLeft = 0;
        std::unique_ptr<Scene> scene;
        bool built = false;
    };
    struct PendingUnload {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
    };
    struct PendingDestroy {
        ObjectId id;
        double time;
    };

    void RunPendingStarts();
    void StartPending();
    void ProcessDestroys();
    void ProcessSceneOps();
    bool BuildScene(Scene& scene, const std::string& name);
    void FinishLoad(std::unique_ptr<Scene> scene, LoadSceneMode mode);
    void UnloadScene(Scene* scene);
    void DestroyNow(Entity* entity);
    void DestroyNow(Component* c);
    void WalkActivation(Entity* e);
    void UpdateComponentState(Component* c);
    void SweepComponents();

    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::unique_ptr<Scene> m_Persistent;
    Scene* m_ActiveScene = nullptr;
    std::vector<Component*> m_Components;
    bool m_ComponentsDirty = false;
    // The started components that have an Update, a LateUpdate or a FixedUpdate (as far as
    // known: the base versions say they are not overridden at their first call), each in
    // creation order: the frame walks these, not every component. Made again after a frame
    // started something; a component that leaves is cleared from them at once.
    enum Phases { k_FixedList, k_UpdateList, k_LateList, k_ListCount };
    std::vector<Component*> m_PhaseLists[k_ListCount];
    bool m_PhaseListsStale = true;
    bool m_PhaseListHoles = false;
    void RebuildPhaseLists();
    void UnlistFromPhases(Component* c);
    template <class Call>
    void RunPhase(int list, Call call);
    // Some component may be enabled and not yet started: the next frame looks for them.
    bool m_StartsPending = false;
    std::vector<Entity*> m_ActivateStack, m_ActivateOrder;  // ActivateTree's, kept
    mutable std::vector<TypeList> m_TypeLists;  // by KindCast column; most are not built
    bool m_TypeListHoles = false;
    std::vector<EngineSystem*> m_Systems;
    std::vector<PendingDestroy> m_Destroys;
    std::vector<PendingLoad> m_PendingLoads;
    std::vector<PendingUnload> m_PendingUnloads;
    std::unordered_map<std::string, SceneBuilder> m_Builders;
    SceneSource m_SceneSource;
    RoutineScheduler m_Routines;
    float m_FixedAccumulator = 0.0f;
    bool m_InFrame = false;
    Phase m_Phase = Phase::Between;
};

// Shorthands for game code.
inline void Destroy(Entity* e, float delay = 0.0f) {
    Engine::Current().Destroy(e, delay);
}
inline void Destroy(Component* c, float delay = 0.0f) {
    Engine::Current().Destroy(c, delay);
}

}  // namespace qmx
