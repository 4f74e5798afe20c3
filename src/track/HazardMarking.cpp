/*
 * Makes obstacles easier to read by adding a dark rim round each visible part and a white cue
 * above that tells the player what to do. MarkHazard does the work on the obstacle's entity tree,
 * and CueFor picks the cue from the shape of its box collider.
 */
#include "track/HazardMarking.h"

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace qmx {
namespace {

constexpr const char* k_CueName = "HazardCue";
constexpr float k_Rim = 0.06f;        // world units round each part
constexpr float k_CueSize = 0.4f;     // the cue's height
constexpr float k_CueLift = 0.45f;    // above the collider's top
constexpr float k_LowTop = 1.0f;      // a collider topping out below this is jumped...
constexpr float k_HighBottom = 0.6f;  // ...one starting above this is slid under
constexpr float k_AllLanes = 2.0f;    // wider than this spans the lanes
const glm::vec4 k_RimColor{0.05f, 0.05f, 0.07f, 1.0f};
const glm::vec4 k_CueColor{1.0f, 1.0f, 1.0f, 1.0f};

// Adds a slightly larger copy of the part's mesh as its child. The part's scale must be final by
// then, because the growth is worked out from it.
void AddRim(Entity& part, const MeshRenderer& source) {
    Entity* rim = part.GetScene()->CreateEntity("Rim", &part);
    glm::vec3 s = part.LossyScale();
    // Divides by the scale so the rim is equally thick on parts of different sizes: at scale 2 the
    // factor is 1.06, which adds 0.12 in all, or 0.06 a side. A scale near zero or negative is
    // left alone, which also avoids dividing by zero.
    auto grow = [](float v) { return v > 1e-4f ? 1.0f + 2.0f * k_Rim / v : 1.0f; };
    rim->SetLocalScale({grow(s.x), grow(s.y), grow(s.z)});
    auto* mr = rim->AddComponent<MeshRenderer>();
    mr->mesh = source.mesh;
    mr->material.color = k_RimColor;
    mr->material.lit = false;
    mr->material.curved = source.material.curved;
    // Also the mark by which MarkHazard recognises a rim and leaves it without one.
    mr->material.backFaces = true;
}

}  // namespace

HazardCue CueFor(const Entity& obstacle) {
    const BoxCollider* box = obstacle.GetComponentInChildren<BoxCollider>();
    if (!box) return HazardCue::Dodge;
    float bottom = box->center.y - box->size.y * 0.5f;
    float top = box->center.y + box->size.y * 0.5f;
    // Tested before the jump, so a thin bar from 0.7 to 0.9 is slid under although its top is
    // below k_LowTop.
    if (bottom > k_HighBottom) return HazardCue::Slide;
    if (top < k_LowTop && box->size.x > k_AllLanes) return HazardCue::Jump;
    return HazardCue::Dodge;
}

void MarkHazard(Entity& obstacle) {
    // The cue doubles as the sign that the obstacle is marked, so a second call adds nothing.
    if (obstacle.FindChild(k_CueName)) return;
    std::vector<MeshRenderer*> parts;
    // Collected before any rim is added, so the new rims are not in the list.
    obstacle.GetComponentsInChildren(parts, true);
    // Parts that are rims already (the content's own outlines) get none of their own.
    for (MeshRenderer* mr : parts)
        if (!mr->material.backFaces) AddRim(*mr->GetEntity(), *mr);

    const BoxCollider* box = obstacle.GetComponentInChildren<BoxCollider>();
    // Without a box the top is taken as 1, which puts the cue's centre at 1 + 0.45 + 0.2 = 1.65.
    float top = box ? box->center.y + box->size.y * 0.5f : 1.0f;
    Entity* cue = obstacle.GetScene()->CreateEntity(k_CueName, &obstacle);
    cue->SetLocalPosition({0.0f, top + k_CueLift + k_CueSize * 0.5f, 0.0f});
    auto* mr = cue->AddComponent<MeshRenderer>();
    mr->material.color = k_CueColor;
    mr->material.lit = false;
    switch (CueFor(obstacle)) {
        case HazardCue::Jump:
            mr->mesh = "cone";
            cue->SetLocalScale(glm::vec3(k_CueSize * 0.8f, k_CueSize, k_CueSize * 0.8f));
            break;
        case HazardCue::Slide:
            mr->mesh = "cone";
            cue->SetLocalScale(glm::vec3(k_CueSize * 0.8f, k_CueSize, k_CueSize * 0.8f));
            // Half a turn about z points the cone down, the opposite of the jump cue.
            cue->SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)));
            break;
        case HazardCue::Dodge:
            mr->mesh = "box";
            cue->SetLocalScale(glm::vec3(k_CueSize * 0.7f, k_CueSize * 0.7f, 0.08f));
            // An eighth of a turn stands the flat square on its corner, as a diamond.
            cue->SetLocalRotation(glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0, 0, 1)));
            break;
    }
    // Comes last, once the switch has set the cue's mesh and scale, since AddRim reads both.
    AddRim(*cue, *mr);
}

}  // namespace qmx
