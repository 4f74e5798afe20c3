/*
 * Creates, moves and removes the cloud entities under a root that the caller owns. No state is
 * kept here: the children of the root are the whole record, and Fill counts them to decide how
 * many to add.
 */
#include "track/CloudParallax.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "track/ThemeData.h"

namespace qmx {

void CloudParallax::Fill(Entity* root, const ThemeData* theme) {
    // Without templates there is nothing to draw from, and the loop below could never reach its
    // number.
    if (!root || !theme || theme->cloudTemplates.empty()) return;
    Scene* scene = root->GetScene();
    while (static_cast<int>(root->ChildCount()) < theme->cloudNumber) {
        // Starts from the last child's depth plus the minimum distance, so clouds line up ahead;
        // the first starts from 0.
        float z0 = root->ChildCount() == 0 ? 0.0f
                                           : root->Child(root->ChildCount() - 1)->Position().z +
                                                 theme->cloudMinimumDistance.z;
        int i = Random::Range(0, static_cast<int>(theme->cloudTemplates.size()));
        Entity* cloud = scene->Instantiate(*theme->cloudTemplates[i].Get(), root);
        float r1 = Random::Value(), r2 = Random::Value(), r3 = Random::Value();
        // Each random value less one half shifts the cloud by up to half the spread either way.
        cloud->SetLocalPosition({theme->cloudMinimumDistance.x + (r3 - 0.5f) * theme->cloudSpread.x,
                                 theme->cloudMinimumDistance.y + (r1 - 0.5f) * theme->cloudSpread.y,
                                 z0 + (r2 - 0.5f) * theme->cloudSpread.z});
        float r4 = Random::Value();
        // Scales the template's size by 0.75 to 1.25.
        cloud->SetLocalScale(cloud->LocalScale() * (1.0f + (r4 - 0.5f) * 0.5f));
        cloud->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void CloudParallax::Move(Entity* root, const glm::vec3& step) {
    if (!root) return;
    for (Entity* cloud : root->Children()) cloud->SetPosition(cloud->Position() + step);
}

void CloudParallax::RemoveBehind(Entity* root, const ThemeData* theme, const glm::vec3& runner) {
    if (!root || !theme || theme->cloudTemplates.empty()) return;
    // With the runner at z 100, a cloud at 40 gives -60 and goes; one at 60 gives -40 and stays.
    for (Entity* cloud : root->Children())
        if ((cloud->LocalPosition() - runner).z < k_CloudRemovalDistance) Destroy(cloud);
}

void CloudParallax::Clear(Entity* root) {
    if (!root) return;
    for (Entity* cloud : root->Children()) Destroy(cloud);
}

}  // namespace qmx
