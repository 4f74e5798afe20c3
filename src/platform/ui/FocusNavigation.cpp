/*
 * Picks the rectangle that focus moves to or starts from. NextInDirection drops candidates that do
 * not lie ahead and gives the rest a cost from forward distance and sideways offset, keeping the
 * lowest. FirstInReadingOrder makes one pass, replacing its pick when a rectangle reads earlier.
 * Both keep the earlier entry on a tie.
 */
#include "platform/ui/FocusNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qmx {
namespace {

// How much a step off to the side costs against a step along the direction.
constexpr float k_SideWeight = 2.0f;

float Gap(float aMin, float aMax, float bMin, float bMax) {
    return std::max(0.0f, std::max(bMin - aMax, aMin - bMax));
}

}  // namespace

int NextInDirection(const UIRect& from, NavDirection direction,
                    const std::vector<UIRect>& candidates) {
    bool vertical = direction == NavDirection::Up || direction == NavDirection::Down;
    float sign = direction == NavDirection::Down || direction == NavDirection::Right ? 1.0f : -1.0f;
    int axis = vertical ? 1 : 0, side = vertical ? 0 : 1;
    glm::vec2 c = from.Center();
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < candidates.size(); ++i) {
        const UIRect& r = candidates[i];
        glm::vec2 rc = r.Center();
        float along = (rc[axis] - c[axis]) * sign;
        if (along <= 0.5f) continue;  // behind, or level with, the focus
        // Past the focus's far edge counts from that edge, so long neighbours are not penalised.
        float edge = sign > 0 ? r.min[axis] - from.max[axis] : from.min[axis] - r.max[axis];
        float distance = std::max(edge, 0.0f) + along * 0.1f;
        float sideGap = Gap(from.min[side], from.max[side], r.min[side], r.max[side]);
        float sideCentre = std::fabs(rc[side] - c[side]);
        // Going down from (0,0)-(100,40), a control at (0,60)-(100,100) costs 20 + 6 = 26, while
        // one at (120,50)-(220,90) costs 15 + 40 + 6 = 61, so the aligned one wins though it is
        // farther down.
        float score = distance + k_SideWeight * sideGap + 0.05f * sideCentre;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int FirstInReadingOrder(const std::vector<UIRect>& candidates) {
    int best = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const UIRect& a = candidates[i];
        const UIRect& b = candidates[best];
        // Two 40-pixel-high controls with tops at 100 and 110 differ by less than 20, so the left
        // one comes first.
        float tolerance = 0.5f * std::min(a.Size().y, b.Size().y);
        bool sameRow = std::fabs(a.min.y - b.min.y) <= tolerance;
        if (sameRow ? a.min.x < b.min.x : a.min.y < b.min.y) best = static_cast<int>(i);
    }
    return best;
}

}  // namespace qmx
