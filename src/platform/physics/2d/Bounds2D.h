#pragma once
// An axis-aligned box in world units.
#include <glm/glm.hpp>

namespace qmx {

struct Bounds2D {
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Min() const { return center - size * 0.5f; }
    glm::vec2 Max() const { return center + size * 0.5f; }
    glm::vec2 Extents() const { return size * 0.5f; }
    // Overlap with a margin: > 0 shrinks the test, < 0 grows it (touching within the margin).
    bool Overlaps(const Bounds2D& o, float margin = 0.0f) const {
        glm::vec2 d = glm::abs(center - o.center);
        glm::vec2 r = Extents() + o.Extents();
        return d.x < r.x - margin && d.y < r.y - margin;
    }
    bool Contains(const glm::vec2& p) const {
        glm::vec2 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
};

}  // namespace qmx
