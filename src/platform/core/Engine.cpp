/*
 * Runs the game loop and owns the scenes, whose entities hold the components. Adding a component
 * or activating a tree puts it in one list in creation order, from which the per-type lists and
 * the three per-phase lists are derived. Frame walks the phase lists, while the activation code
 * keeps each component's Awake, OnEnable and OnDisable in step with its entity. Destruction during
 * a frame leaves null holes rather than shifting entries, since a loop may be walking the same
 * list, and the holes are swept at the frame's end. Delayed destroys and queued scene loads and
 * unloads also wait until then, so they take effect after rendering.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace qmx {
namespace {
Engine* g_Current = nullptr;
constexpr int k_MaxFixedStepsPerFrame = 5;
// Counted down once per frame in ProcessSceneOps, beginning with the frame that builds the scene.
constexpr int k_AsyncLoadFrames = 3;  // frames an asynchronous load takes at least
}  // namespace

Engine::Engine() : m_Persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
    assert(!g_Current && "only one engine at a time");
    g_Current = this;
    m_Persistent->m_Loaded = true;
    // Owners are held by id, so a routine whose component is gone resolves to null instead of a
    // stale pointer. The cast is unchecked: the id must belong to a component.
    m_Routines.ownerAlive = [](ObjectId id) {
        auto* c = static_cast<Component*>(Object::Resolve(id));
        return c && !c->m_DestroyCalled && c->GetEntity() && c->GetEntity()->ActiveInHierarchy();
    };
}

// Routines go first, so none can resume into a half-destroyed world. The scenes are then unloaded
// while g_Current is still set, because OnDisable and OnDestroy may call Engine::Current. Systems
// still registered are told of every destroyed entity here, so they must still be alive.
Engine::~Engine() {
    m_Routines.Clear();
    for (auto& s : m_Scenes) UnloadScene(s.get());
    UnloadScene(m_Persistent.get());
    m_Scenes.clear();
    m_Persistent.reset();
    g_Current = nullptr;
}

// The assert disappears in builds with NDEBUG, so code that may run without an engine must ask
// HasCurrent first.
Engine& Engine::Current() {
    assert(g_Current && "no engine");
    return *g_Current;
}

bool Engine::HasCurrent() {
    return g_Current != nullptr;
}

int Engine::FrameCount() const {
    return Time::frameCount;
}

// The order of adding is the order in which systems run in each phase. The engine does not delete
// them.
void Engine::AddSystem(EngineSystem* system) {
    m_Systems.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
    m_Systems.erase(std::remove(m_Systems.begin(), m_Systems.end(), system), m_Systems.end());
}

// ---------------------------------------------------------------- frame

void Engine::Frame(float unscaledDt, bool draw) {
    m_InFrame = true;
    Time::Advance(unscaledDt);
    m_Phase = Phase::BeginFrame;
    for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->BeginFrame();
    // Runs before the fixed steps, so a component started now gets its first FixedUpdate and
    // Update in this same frame.
    RunPendingStarts();

    m_Phase = Phase::Fixed;
    // Time left over is carried to the next frame. With a fixed step of 0.02 s, a frame of 0.05 s
    // runs two steps and leaves 0.01 s.
    m_FixedAccumulator += Time::deltaTime;
    int steps = 0;
    const float frameDelta = Time::deltaTime;
    // A small tolerance keeps 1/30 s frames at exactly one step despite float rounding.
    while (m_FixedAccumulator >= Time::fixedDeltaTime - 1e-6f && steps < k_MaxFixedStepsPerFrame) {
        // Code called within a step reads the fixed step as its delta; the frame's own value is
        // put back after the loop.
        Time::deltaTime = Time::fixedDeltaTime;
        RunPhase(k_FixedList, [](Component* c) {
            // The flag is set by the base version of the method, so an override must not call the
            // base: it would be taken off the list after that call. The same holds for Update and
            // LateUpdate.
            c->FixedUpdate();
            return c->m_NoFixedUpdate;
        });
        for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->FixedStep(Time::fixedDeltaTime);
        for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->AfterFixedStep();
        m_FixedAccumulator -= Time::fixedDeltaTime;
        ++steps;
    }
    // At the cap the remaining time is dropped, or one slow frame would make the following ones
    // slow too. With a 0.02 s step, a 0.25 s frame runs five steps and discards 0.15 s.
    if (steps == k_MaxFixedStepsPerFrame) m_FixedAccumulator = 0.0f;
    // The tolerance in the loop can let a step take slightly more than was there.
    if (m_FixedAccumulator < 0.0f) m_FixedAccumulator = 0.0f;
    Time::deltaTime = frameDelta;

    m_Phase = Phase::Update;
    RunPhase(k_UpdateList, [](Component* c) {
        c->Update();
        return c->m_NoUpdate;
    });
    m_Phase = Phase::AfterUpdate;
    for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->AfterUpdate();
    m_Phase = Phase::Routines;
    m_Routines.ResumeReady();
    m_Phase = Phase::Late;
    RunPhase(k_LateList, [](Component* c) {
        c->LateUpdate();
        return c->m_NoLateUpdate;
    });
    m_Phase = Phase::Render;
    if (draw)
        for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->Render();
    m_Phase = Phase::End;
    // Destroys come before scene changes, and the sweep follows both because each of them leaves
    // holes.
    ProcessDestroys();
    ProcessSceneOps();
    SweepComponents();
    for (size_t i = 0; i < m_Systems.size(); ++i) m_Systems[i]->EndFrame();
    m_InFrame = false;
    m_Phase = Phase::Between;
}

template <class Call>
void Engine::RunPhase(int list, Call call) {
    // Entries may be cleared while the phase runs (a component destroyed under it); none are
    // added: only a frame's start starts components.
    std::vector<Component*>& l = m_PhaseLists[list];
    // Taken by index and with a fixed length; a destroyed component's entry becomes null but the
    // list does not shrink during the walk.
    const size_t n = l.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = l[i];
        // A disabled component keeps its place and is merely skipped, so it resumes in the same
        // order once enabled again.
        if (!c || !c->m_EnableCalled) continue;
        if (call(c)) {
            // The class has none of this method: off the list for good.
            if (l[i] == c) l[i] = nullptr;
            m_PhaseListHoles = true;
        }
    }
}

// Follows m_Components, so every phase list keeps creation order. Components not yet started are
// left out, which is what keeps Update from running before Start.
void Engine::RebuildPhaseLists() {
    for (auto& l : m_PhaseLists) l.clear();
    for (Component* c : m_Components) {
        if (!c || !c->m_Started) continue;
        if (!c->m_NoFixedUpdate) m_PhaseLists[k_FixedList].push_back(c);
        if (!c->m_NoUpdate) m_PhaseLists[k_UpdateList].push_back(c);
        if (!c->m_NoLateUpdate) m_PhaseLists[k_LateList].push_back(c);
    }
    m_PhaseListsStale = false;
    m_PhaseListHoles = false;
}

void Engine::UnlistFromPhases(Component* c) {
    // Stale lists need no clearing: they are rebuilt from m_Components before the next phase, and
    // the destroyed component's slot there is null by then.
    if (!c || !c->m_Started || m_PhaseListsStale) return;
    for (auto& l : m_PhaseLists)
        for (Component*& e : l)
            if (e == c) {
                e = nullptr;
                m_PhaseListHoles = true;
                break;
            }
}

void Engine::RunPendingStarts() {
    if (m_StartsPending) {
        // Cleared before the call, because enabling a component inside a Start, or running out of
        // passes, sets it again.
        m_StartsPending = false;
        StartPending();
    }
    if (m_PhaseListsStale) RebuildPhaseLists();
}

void Engine::StartPending() {
    // Start may create components that must also start before their first Update.
    for (int pass = 0; pass < 8; ++pass) {
        bool any = false;
        // Components added during this pass lie beyond n and are met in the next one. The limit on
        // passes stops a Start that keeps creating components from hanging the frame.
        size_t n = m_Components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_Components[i];
            if (c && !c->m_Started && c->m_EnableCalled) {
                // Set before the callback, so no later pass can start the component twice.
                c->m_Started = true;
                m_PhaseListsStale = true;
                any = true;
                c->Start();
            }
        }
        if (!any) return;
    }
    m_StartsPending = true;  // still starting after eight passes: go on next frame
}

// Erases the null entries while keeping the order of the rest. This shifts indices, so it must not
// run while any of these lists is being walked.
void Engine::SweepComponents() {
    if (m_PhaseListHoles) {
        for (auto& l : m_PhaseLists) l.erase(std::remove(l.begin(), l.end(), nullptr), l.end());
        m_PhaseListHoles = false;
    }
    if (m_TypeListHoles) {
        for (TypeList& list : m_TypeLists) {
            if (!list.holes) continue;
            list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(),
                                              [](const TypeEntry& e) { return !e.component; }),
                               list.entries.end());
            list.holes = false;
        }
        m_TypeListHoles = false;
    }
    if (!m_ComponentsDirty) return;
    m_Components.erase(std::remove(m_Components.begin(), m_Components.end(), nullptr),
                       m_Components.end());
    m_ComponentsDirty = false;
}

// ---------------------------------------------------------------- per-type lists

const Engine::TypeList& Engine::BuildList(size_t slot, kinds::Caster cast) const {
    if (slot >= m_TypeLists.size()) m_TypeLists.resize(slot + 1);
    TypeList& list = m_TypeLists[slot];
    list.cast = cast;
    list.entries.clear();
    list.entries.reserve(16);
    // From here on ListComponent and UnlistComponent keep this list current, so the full scan is
    // not needed again for this slot.
    list.built = true;
    for (Component* c : m_Components) {
        if (!c) continue;
        // The offset leads from the Component base to the wanted type within the same object.
        // Storing the adjusted pointer saves readers a cast for every entry.
        std::ptrdiff_t offset = kinds::Offset(c, slot, cast);
        if (offset != kinds::k_NotA)
            list.entries.push_back({c, reinterpret_cast<char*>(c) + offset});
    }
    return list;
}

void Engine::ListComponent(Component* c) {
    for (size_t slot = 0; slot < m_TypeLists.size(); ++slot) {
        TypeList& list = m_TypeLists[slot];
        // A list not built yet misses nothing, because BuildList scans m_Components. That is why
        // callers add the component there first.
        if (!list.built) continue;
        std::ptrdiff_t offset = kinds::Offset(c, slot, list.cast);
        if (offset != kinds::k_NotA)
            list.entries.push_back({c, reinterpret_cast<char*>(c) + offset});
    }
}

void Engine::UnlistComponent(Component* c) {
    for (size_t slot = 0; slot < m_TypeLists.size(); ++slot) {
        TypeList& list = m_TypeLists[slot];
        if (!list.built || kinds::Offset(c, slot, list.cast) == kinds::k_NotA) continue;
        // Most recently created components sit at the back.
        for (size_t i = list.entries.size(); i-- > 0;)
            if (list.entries[i].component == c) {
                // Nulled, not erased, since the list may be in use by a loop. Readers must skip
                // entries without a component until the sweep.
                list.entries[i].component = nullptr;
                list.holes = true;
                m_TypeListHoles = true;
                break;
            }
    }
}

// The component must still exist here, as working out which type lists hold it reads the object.
// Callers therefore clear the slot before releasing ownership.
void Engine::ClearComponentSlot(size_t index) {
    UnlistComponent(m_Components[index]);
    UnlistFromPhases(m_Components[index]);
    m_Components[index] = nullptr;
    m_ComponentsDirty = true;
}

// ---------------------------------------------------------------- activation

void Engine::OnComponentAdded(Component* c) {
    // Registered before its state is updated, so that lookups made inside its own Awake already
    // find it.
    m_Components.push_back(c);
    ListComponent(c);
    UpdateComponentState(c);
}

void Engine::ActivateTree(Entity* root) {
    // Register every component first so that Awake can find its siblings and children. The
    // lists are kept between calls (done with before any callback, which may activate again).
    std::vector<Entity*>& stack = m_ActivateStack;
    std::vector<Entity*>& order = m_ActivateOrder;
    stack.clear();
    order.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        order.push_back(e);
        // From now on changes to a component's enabled flag take effect at once; before this they
        // are just stored.
        e->m_Live = true;
        // Children are pushed in reverse so they come off the stack in order. A root with children
        // A and B, where A has a child A1, gives root, A, A1, B.
        for (auto it = e->m_Children.rbegin(); it != e->m_Children.rend(); ++it)
            stack.push_back(*it);
    }
    for (Entity* e : order)
        for (auto& c : e->m_Components) {
            m_Components.push_back(c.get());
            ListComponent(c.get());
        }
    WalkActivation(root);
}

void Engine::OnActiveChanged(Entity* entity) {
    WalkActivation(entity);
}

void Engine::WalkActivation(Entity* e) {
    bool parentActive = e->m_Parent ? e->m_Parent->m_ActiveInHierarchy : true;
    // Computed from the parent's stored value, so parents must be walked before children. A
    // requested destroy counts as inactive, which lets DestroyNow disable a whole subtree through
    // this same walk.
    e->m_ActiveInHierarchy = parentActive && e->m_ActiveSelf && !e->m_DestroyRequested;
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < e->m_Components.size(); ++i)
        UpdateComponentState(e->m_Components[i].get());
    for (size_t i = 0; i < e->m_Children.size(); ++i) WalkActivation(e->m_Children[i]);
}

void Engine::OnEnabledChanged(Component* c) {
    if (c->GetEntity() && c->GetEntity()->m_Live) UpdateComponentState(c);
}

// Brings the callbacks in line with the current flags, and does nothing if they already agree.
// Each flag is set before its callback, so a callback that leads back here does not run it twice.
// Awake depends on the entity alone: a disabled component on an active entity is still awoken.
void Engine::UpdateComponentState(Component* c) {
    Entity* e = c->GetEntity();
    if (c->m_DestroyCalled) return;
    if (e->m_ActiveInHierarchy && !c->m_Awoken) {
        c->m_Awoken = true;
        c->Awake();
    }
    // Worked out after Awake, which may have disabled the component or deactivated the entity.
    bool should = c->m_Enabled && e->m_ActiveInHierarchy && !c->m_DestroyCalled;
    if (should && !c->m_EnableCalled) {
        c->m_EnableCalled = true;
        if (!c->m_Started) m_StartsPending = true;
        c->OnEnable();
    } else if (!should && c->m_EnableCalled) {
        c->m_EnableCalled = false;
        c->OnDisable();
    }
    // Disabling just the component leaves its routines running; they stop when the entity becomes
    // inactive.
    if (!e->m_ActiveInHierarchy) m_Routines.StopAllOwnedBy(c->Id());
}

// ---------------------------------------------------------------- entities

Entity* Engine::CreateEntity(const std::string& name, Entity* parent) {
    // A parent's scene wins over the active one. With neither, an "Untitled" scene is made, and
    // CreateScene makes it the active one.
    Scene* scene = parent ? parent->GetScene() : m_ActiveScene;
    if (!scene) scene = CreateScene("Untitled");
    return scene->CreateEntity(name, parent);
}

// Queues the id, not the pointer, so an object destroyed by other means before its time is simply
// not found. A negative delay counts as zero, and even then the object lives until the end of the
// frame.
void Engine::Destroy(Entity* entity, float delay) {
    if (!entity) return;
    m_Destroys.push_back({entity->Id(), Time::preciseTime + std::max(0.0f, delay)});
}

void Engine::Destroy(Component* component, float delay) {
    if (!component) return;
    m_Destroys.push_back({component->Id(), Time::preciseTime + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(Entity* entity) {
    DestroyNow(entity);
}

void Engine::ProcessDestroys() {
    if (m_Destroys.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (const PendingDestroy& d : m_Destroys)
        (d.time <= Time::preciseTime + 1e-6 ? due : later).push_back(d);
    // Replaced before any callback runs, so a Destroy called from OnDestroy joins the new list and
    // is handled at the end of the next frame.
    m_Destroys = std::move(later);
    for (const PendingDestroy& d : due) {
        // Resolved one at a time, since destroying an earlier entry may have taken this object
        // with it, for example a component whose entity went first. A duplicate request ends here
        // too.
        Object* o = Object::Resolve(d.id);
        if (!o) continue;
        if (auto* e = dynamic_cast<Entity*>(o))
            DestroyNow(e);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyNow(c);
    }
}

void Engine::DestroyNow(Component* c) {
    if (c->m_DestroyCalled) return;
    c->m_DestroyRequested = true;
    if (c->m_EnableCalled) {
        c->m_EnableCalled = false;
        c->OnDisable();
    }
    m_Routines.StopAllOwnedBy(c->Id());
    // A component that was never awoken gets no OnDestroy either.
    if (c->m_Awoken) c->OnDestroy();
    c->m_DestroyCalled = true;
    auto it = std::find(m_Components.begin(), m_Components.end(), c);
    if (it != m_Components.end())
        ClearComponentSlot(static_cast<size_t>(it - m_Components.begin()));
    Entity* e = c->GetEntity();
    auto& list = e->m_Components;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c) {
            // Ownership is moved out so that the destructor runs after the entry has left the
            // entity's list. The pointer c is invalid from then on.
            std::unique_ptr<Component> owned = std::move(list[i]);
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
}

void Engine::DestroyNow(Entity* entity) {
    // The flag makes a repeated or nested request for the same entity do nothing.
    if (!entity || entity->m_DestroyRequested) return;
    std::vector<Entity*> subtree;
    std::vector<Entity*> stack{entity};
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        subtree.push_back(e);
        e->m_DestroyRequested = true;
        for (Entity* c : e->m_Children) stack.push_back(c);
    }
    // Disable everything, then destroy callbacks, so OnDestroy sees a quiet tree.
    if (entity->m_Live) WalkActivation(entity);
    // Deals with components the walk did not disable, then runs OnDestroy. Nothing is freed in
    // this loop, so callbacks can still reach the rest of the subtree.
    for (Entity* e : subtree) {
        for (auto& c : e->m_Components) {
            Component* comp = c.get();
            comp->m_DestroyRequested = true;
            if (comp->m_EnableCalled) {
                comp->m_EnableCalled = false;
                comp->OnDisable();
            }
            m_Routines.StopAllOwnedBy(comp->Id());
            if (comp->m_Awoken && !comp->m_DestroyCalled) comp->OnDestroy();
            comp->m_DestroyCalled = true;
        }
    }
    // Systems hear of each entity after its callbacks but before its memory goes, so they can
    // still read it while dropping their own records.
    for (Entity* e : subtree)
        for (EngineSystem* s : m_Systems) s->OnEntityDestroyed(e);
    if (!m_Components.empty()) {
        for (Entity* e : subtree)
            for (auto& c : e->m_Components) {
                // Most recently created components sit at the back.
                for (size_t i = m_Components.size(); i-- > 0;)
                    if (m_Components[i] == c.get()) {
                        ClearComponentSlot(i);
                        break;
                    }
            }
    }
    if (Entity* parent = entity->m_Parent) {
        auto& siblings = parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), entity), siblings.end());
        entity->m_Parent = nullptr;
        if (entity->m_Scene) entity->m_Scene->m_Roots.push_back(entity);  // Release drops it
    }
    Scene* scene = entity->m_Scene;
    // The subtree lists parents before their children, so going backwards frees children first.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        Entity* e = *it;
        Scene* s = e->m_Scene ? e->m_Scene : scene;
        if (s) {
            std::unique_ptr<Entity> owned = s->Release(e);
            // Children's parent pointers are irrelevant now: the whole subtree goes.
        }
    }
}

void Engine::DontDestroyOnLoad(Entity* entity) {
    if (!entity) return;
    // The whole tree moves, even when a child was passed in.
    Entity* root = entity->Root();
    if (root->m_Scene == m_Persistent.get()) return;
    Scene* from = root->m_Scene;
    std::vector<Entity*> stack{root};
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        std::unique_ptr<Entity> owned = from ? from->Release(e) : nullptr;
        // The entity changes owner but not address, so e and pointers held elsewhere stay valid.
        if (owned) m_Persistent->Adopt(std::move(owned));
        for (Entity* c : e->m_Children) stack.push_back(c);
    }
    m_Persistent->m_Roots.push_back(root);
}

namespace {
Entity* FindIn(const Scene& s, const std::string& name, const std::string& rest) {
    for (Entity* root : s.Roots()) {
        if (root->name != name || !root->ActiveInHierarchy() || root->IsDestroyRequested())
            continue;
        // A name ending in a slash, such as "Box/", leaves an empty rest and gives the root
        // itself.
        if (rest.empty()) return root;
        Entity* child = root->FindChild(rest);
        // If this root has no active match, the search goes on, as several roots may share a name.
        if (child && child->ActiveInHierarchy()) return child;
    }
    return nullptr;
}

// Roots are matched as well, and the first hit in depth-first order wins. An inactive entity is
// skipped with everything below it.
Entity* FindAnywhere(const Scene& s, const std::string& name) {
    // Non-root entities by plain name, in creation order.
    Entity* best = nullptr;
    for (Entity* root : s.Roots()) {
        std::vector<Entity*> stack{root};
        while (!stack.empty()) {
            Entity* e = stack.back();
            stack.pop_back();
            if (!e->ActiveInHierarchy() || e->IsDestroyRequested()) continue;
            if (e->name == name) return e;
            for (auto it = e->Children().rbegin(); it != e->Children().rend(); ++it)
                stack.push_back(*it);
        }
    }
    return best;
}
}  // namespace

Entity* Engine::Find(const std::string& name) const {
    // The split is at the first slash: "Canvas/Panel/Title" looks for a root "Canvas" and passes
    // "Panel/Title" to FindChild. Scenes are tried in list order, the persistent one last.
    size_t slash = name.find('/');
    std::vector<Scene*> scenes = LoadedScenes();
    if (slash != std::string::npos) {
        std::string head = name.substr(0, slash), rest = name.substr(slash + 1);
        for (Scene* s : scenes)
            if (Entity* e = FindIn(*s, head, rest)) return e;
        return nullptr;
    }
    for (Scene* s : scenes)
        if (Entity* e = FindAnywhere(*s, name)) return e;
    return nullptr;
}

Entity* Engine::FindWithTag(const std::string& tag) const {
    for (Scene* s : LoadedScenes())
        for (const auto& e : s->m_Entities)
            if (e->tag == tag && e->ActiveInHierarchy() && !e->IsDestroyRequested()) return e.get();
    return nullptr;
}

// Appends to the list without clearing it, so results from several calls can be gathered.
void Engine::FindAllWithTag(const std::string& tag, std::vector<Entity*>& out) const {
    for (Scene* s : LoadedScenes())
        for (const auto& e : s->m_Entities)
            if (e->tag == tag && e->ActiveInHierarchy() && !e->IsDestroyRequested())
                out.push_back(e.get());
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterSceneBuilder(const std::string& name, SceneBuilder builder) {
    m_Builders[name] = std::move(builder);
}

void Engine::SetSceneSource(SceneSource source) {
    m_SceneSource = std::move(source);
}

bool Engine::SceneExists(const std::string& name) const {
    if (m_Builders.count(name)) return true;
    // With a scene source set, every name counts as existing; whether the source can really build
    // it shows when BuildScene calls it.
    return static_cast<bool>(m_SceneSource);
}

std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : m_Scenes)
        if (s->m_Loaded && !s->m_Unloading) out.push_back(s.get());
    if (m_Persistent) out.push_back(m_Persistent.get());
    return out;
}

// The persistent scene is kept outside m_Scenes and is not found here.
Scene* Engine::FindScene(const std::string& name) const {
    for (const auto& s : m_Scenes)
        if (s->Name() == name && s->m_Loaded && !s->m_Unloading) return s.get();
    return nullptr;
}

Scene* Engine::CreateScene(const std::string& name) {
    m_Scenes.push_back(std::make_unique<Scene>(name));
    Scene* s = m_Scenes.back().get();
    s->m_Loaded = true;
    if (!m_ActiveScene) m_ActiveScene = s;
    return s;
}

// A registered builder takes precedence over the scene source of the same name.
bool Engine::BuildScene(Scene& scene, const std::string& name) {
    auto it = m_Builders.find(name);
    if (it != m_Builders.end()) return it->second(scene);
    if (m_SceneSource) return m_SceneSource(scene, name);
    Log::Error("No scene named '" + name + "'");
    return false;
}

void Engine::LoadScene(const std::string& name, LoadSceneMode mode) {
    PendingLoad p;
    p.name = name;
    p.mode = mode;
    p.op = std::make_shared<AsyncOperation>();
    // No waiting frames, but still queued: the scene changes at the end of a frame, after any
    // loads requested earlier.
    p.framesLeft = 0;
    m_PendingLoads.push_back(std::move(p));
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name,
                                                       LoadSceneMode mode) {
    PendingLoad p;
    p.name = name;
    p.mode = mode;
    p.op = std::make_shared<AsyncOperation>();
    p.framesLeft = k_AsyncLoadFrames;
    auto op = p.op;
    m_PendingLoads.push_back(std::move(p));
    return op;
}

// The operation completes even if no scene has this name, so a caller waiting on it is not left
// hanging.
std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    m_PendingUnloads.push_back({name, op});
    return op;
}

Scene* Engine::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    auto scene = std::make_unique<Scene>(name);
    // A failed build returns before anything is unloaded, so the current scenes stay as they were.
    if (!BuildScene(*scene, name)) return nullptr;
    Scene* raw = scene.get();
    FinishLoad(std::move(scene), mode);
    return raw;
}

void Engine::FinishLoad(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // The old scenes leave the list first, so searches made from their OnDestroy callbacks no
        // longer find them. They are freed before any entity of the new scene awakes.
        std::vector<std::unique_ptr<Scene>> old = std::move(m_Scenes);
        m_Scenes.clear();
        m_ActiveScene = nullptr;
        for (auto& s : old) UnloadScene(s.get());
    }
    Scene* raw = scene.get();
    m_Scenes.push_back(std::move(scene));
    if (mode == LoadSceneMode::Single || !m_ActiveScene) m_ActiveScene = raw;
    raw->m_Loaded = true;
    // Activate every root; entities created during activation are activated as they come.
    std::vector<Entity*> roots = raw->m_Roots;
    for (Entity* r : roots)
        if (!r->m_Live && !r->m_DestroyRequested) ActivateTree(r);
    Log::Info("Scene loaded: " + raw->Name());
}

// Does not take the scene off m_Scenes; the caller owns it and frees it. The root list is copied
// because each DestroyNow changes it.
void Engine::UnloadScene(Scene* scene) {
    scene->m_Unloading = true;
    std::vector<Entity*> roots = scene->m_Roots;
    for (Entity* r : roots) DestroyNow(r);
    if (m_ActiveScene == scene) m_ActiveScene = nullptr;
}

void Engine::ProcessSceneOps() {
    for (size_t i = 0; i < m_PendingUnloads.size(); ++i) {
        // Copied, as callbacks during the unload may queue another one and move the vector's
        // storage. The index loop also handles such additions in this pass.
        PendingUnload u = m_PendingUnloads[i];
        for (size_t k = 0; k < m_Scenes.size(); ++k) {
            if (m_Scenes[k]->Name() == u.name && !m_Scenes[k]->m_Unloading) {
                std::unique_ptr<Scene> s = std::move(m_Scenes[k]);
                m_Scenes.erase(m_Scenes.begin() + static_cast<long>(k));
                UnloadScene(s.get());
                if (!m_ActiveScene && !m_Scenes.empty()) m_ActiveScene = m_Scenes.front().get();
                break;
            }
        }
        u.op->Complete();
    }
    m_PendingUnloads.clear();

    // One load completes per frame, in request order.
    if (m_PendingLoads.empty()) return;
    PendingLoad& p = m_PendingLoads.front();
    // Built once, on its first turn. While the remaining frames count down, the scene exists but
    // its entities are not activated.
    if (!p.built) {
        p.scene = std::make_unique<Scene>(p.name);
        p.built = true;
        if (!BuildScene(*p.scene, p.name)) {
            Log::Error("Scene '" + p.name + "' could not be loaded");
            // Kept before the erase, which invalidates p.
            auto op = p.op;
            m_PendingLoads.erase(m_PendingLoads.begin());
            op->Complete();
            return;
        }
    }
    if (p.framesLeft > 0) {
        --p.framesLeft;
        // With three frames the progress reads 0.3, 0.6 and 0.9, and the load finishes in the same
        // call that reaches 0.9.
        p.op->progress = 0.9f * (1.0f - static_cast<float>(p.framesLeft) / k_AsyncLoadFrames);
        if (p.framesLeft > 0) return;
    }
    // Taken off the queue before it is finished, since an Awake in the new scene may request
    // another load.
    PendingLoad done = std::move(p);
    m_PendingLoads.erase(m_PendingLoads.begin());
    FinishLoad(std::move(done.scene), done.mode);
    done.op->Complete();
}

void Engine::BroadcastApplicationPause(bool paused) {
    // Components added by a callback lie beyond n and are not told. Disabled ones are not told
    // either.
    size_t n = m_Components.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = m_Components[i]; c && c->m_EnableCalled) c->OnApplicationPause(paused);
}

void Engine::BroadcastApplicationQuit() {
    size_t n = m_Components.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = m_Components[i]; c && c->m_EnableCalled) c->OnApplicationQuit();
}

}  // namespace qmx
