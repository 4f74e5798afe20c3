/*
 * Keeps an entity's place in the tree, its transform and its component list in step with each
 * other. Transform setters store local values and mark the subtree dirty; the world matrix is
 * built only when it is read, pulling the parents' matrices up to date on the way. World setters
 * convert into the parent's space and go through the local ones. Changes to activity, parent or
 * components are passed to the current engine only while the entity is live, so a tree can be put
 * together quietly beforehand.
 */
#include "platform/core/Entity.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace qmx {

Entity::~Entity() {
    // Components go first: their destructors may still look at the entity.
    m_Components.clear();
}

void Entity::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    if (m_Live) Engine::Current().OnActiveChanged(this);
}

void Entity::MarkTransformDirty() {
    // A dirty entity's descendants are all dirty (reading one's matrix cleans its ancestors
    // first): nothing more to mark. Each change to clean is a new placement to anything that
    // keeps what it derived from the last one.
    if (m_WorldDirty) return;
    m_WorldDirty = true;
    // Ten moves with no matrix read between them raise the version once, since only the step from
    // clean to dirty counts.
    ++m_TransformVersion;
    for (Entity* c : m_Children) c->MarkTransformDirty();
}

void Entity::SetLocalPosition(const glm::vec3& p) {
    m_LocalPosition = p;
    MarkTransformDirty();
}

void Entity::SetLocalRotation(const glm::quat& r) {
    // LocalToWorld and Rotation both rely on a unit quaternion here.
    m_LocalRotation = glm::normalize(r);
    MarkTransformDirty();
}

void Entity::SetLocalScale(const glm::vec3& s) {
    m_LocalScale = s;
    MarkTransformDirty();
}

void Entity::SetLocalEulerAngles(const glm::vec3& degrees) {
    // The angles turn about X first, then Y, then Z.
    SetLocalRotation(glm::quat(glm::radians(degrees)));
}

const glm::mat4& Entity::LocalToWorld() const {
    if (m_WorldDirty) {
        // Scale applies first, then rotation, then translation, so an entity's own scale does not
        // move its origin.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), m_LocalPosition) *
                          glm::mat4_cast(m_LocalRotation) *
                          glm::scale(glm::mat4(1.0f), m_LocalScale);
        m_LocalToWorld = m_Parent ? m_Parent->LocalToWorld() * local : local;
        m_WorldDirty = false;
    }
    return m_LocalToWorld;
}

glm::vec3 Entity::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

// Multiplied up the parent chain at each call instead of taken from the matrix, where scale is
// mixed in.
glm::quat Entity::Rotation() const {
    return m_Parent ? m_Parent->Rotation() * m_LocalRotation : m_LocalRotation;
}

// A per-axis product that ignores rotation: a parent of (2,1,1) over a child of (1,3,1) gives
// (2,3,1) however the child is turned.
glm::vec3 Entity::LossyScale() const {
    return m_Parent ? m_Parent->LossyScale() * m_LocalScale : m_LocalScale;
}

void Entity::SetPosition(const glm::vec3& p) {
    // Under an unrotated parent at x = 10 with scale 2, a world x of 14 becomes a local x of 2.
    if (m_Parent)
        SetLocalPosition(glm::vec3(glm::inverse(m_Parent->LocalToWorld()) * glm::vec4(p, 1.0f)));
    else
        SetLocalPosition(p);
}

void Entity::SetRotation(const glm::quat& r) {
    SetLocalRotation(m_Parent ? glm::inverse(m_Parent->Rotation()) * r : r);
}

void Entity::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Entity::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Entity::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

glm::vec3 Entity::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}

Entity* Entity::Root() {
    Entity* e = this;
    while (e->m_Parent) e = e->m_Parent;
    return e;
}

// An entity counts as its own child, which is how SetParent also refuses to parent one to itself.
bool Entity::IsChildOf(const Entity* ancestor) const {
    for (const Entity* e = this; e; e = e->m_Parent)
        if (e == ancestor) return true;
    return false;
}

void Entity::SetParent(Entity* parent, bool keepWorld) {
    if (parent == m_Parent) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot parent entity '" + name + "' under its own descendant '" + parent->name +
                   "'");
        return;
    }
    // Read before any link changes, while the old parents still define the world placement.
    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    glm::vec3 worldScale = LossyScale();

    // The last choice, m_Children, only gives the reference something to bind to; with neither
    // parent nor scene nothing is erased.
    auto& siblings = m_Parent ? m_Parent->m_Children : (m_Scene ? m_Scene->m_Roots : m_Children);
    if (m_Parent || m_Scene)
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (parent && m_Scene && parent->m_Scene && parent->m_Scene != m_Scene) {
        // Entities live in their root's scene: move the subtree's ownership.
        Scene* from = m_Scene;
        Scene* to = parent->m_Scene;
        std::vector<Entity*> stack{this};
        while (!stack.empty()) {
            Entity* e = stack.back();
            stack.pop_back();
            to->Adopt(from->Release(e));
            for (Entity* c : e->m_Children) stack.push_back(c);
        }
    }
    m_Parent = parent;
    if (parent)
        parent->m_Children.push_back(this);
    else if (m_Scene)
        m_Scene->m_Roots.push_back(this);
    // Needed even if local values stay: a clean entity under a dirty parent would break the rule
    // MarkTransformDirty stops on.
    MarkTransformDirty();

    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent of -2 gives 6 / 2 * -1 = -3. A zero parent axis yields 0
        // instead of a division by zero.
        SetLocalScale(worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps));
    }
    // The entity's own flag is unchanged, but whether it is active in the hierarchy depends on the
    // new parents.
    if (m_Live) Engine::Current().OnActiveChanged(this);
}

int Entity::SiblingIndex() const {
    const auto& siblings = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

void Entity::SetSiblingIndex(int index) {
    auto& siblings = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts places after removal: moving A to 1 in [A, B, C] gives [B, A, C]. The size
    // SetAsLastSibling passes, 3 here, is clamped to 2, the end.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Entity::SetAsLastSibling() {
    const auto& siblings = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    SetSiblingIndex(static_cast<int>(siblings.size()));
}

// Each path part takes the first child of that name, active or not, with no way back: given two
// children "A", "A/B" looks for B only under the first.
Entity* Entity::FindChild(const std::string& path) const {
    const Entity* e = this;
    size_t start = 0;
    while (e && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Entity* next = nullptr;
        for (Entity* c : e->m_Children)
            if (c->name == part) {
                next = c;
                break;
            }
        e = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Entity*>(e == this ? nullptr : e);
}

Component* Entity::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set before the engine hears of the component, so that it already knows its entity by then.
    raw->m_Entity = this;
    m_Components.push_back(std::move(component));
    if (m_Live) Engine::Current().OnComponentAdded(raw);
    return raw;
}

}  // namespace qmx
