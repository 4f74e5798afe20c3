#pragma once
// The clouds of the run's theme under the track's parallax root: kept at the theme's number,
// each new one placed past the last; moved each step by a share of the runner's own travel (so
// they seem far off) and back with the world when the floating origin shifts; removed once far
// behind. The track calls it inside its step, because the clouds must move with the very same
// step and shift as the segments.
#include <glm/glm.hpp>

namespace qmx {

class Entity;
struct ThemeData;

class CloudParallax {
public:
    static constexpr float k_CloudRemovalDistance = -50.0f;

    // Tops the clouds up to the theme's number.
    static void Fill(Entity* root, const ThemeData* theme);
    // Every cloud moves by `step` (world units).
    static void Move(Entity* root, const glm::vec3& step);
    // Removes the clouds more than k_CloudRemovalDistance behind `runner` (the theme must
    // have clouds at all).
    static void RemoveBehind(Entity* root, const ThemeData* theme, const glm::vec3& runner);
    // Every cloud goes (the run is over).
    static void Clear(Entity* root);
};

}  // namespace qmx
