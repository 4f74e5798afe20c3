#pragma once
// Passed segments kept for the next spawn of the same template: a segment's tree (its path,
// scenery and merged meshes) is built once and reused instead of copied anew all run long.
// Given back, a segment is stripped of what the run placed on it (fruit back to the fruit
// pool, obstacles and pick-ups destroyed) and switched off; taken, it is switched on again
// back at the origin, as a new copy would be, so that it is placed exactly like one. A few
// are kept per template; the rest are destroyed. Idle segments are inactive roots of the
// scene: an unloaded scene takes them with it.
#include <cstddef>
#include <vector>

#include "platform/core/Ref.h"

namespace qmx {

class Template;
class TrackSegment;

class SegmentPool {
public:
    static constexpr size_t k_IdlePerTemplate = 3;
    SegmentPool() { m_Idle.reserve(32); }        // giving one back in a run does not ask the heap
    size_t idlePerTemplate = k_IdlePerTemplate;  // 0: every segment is destroyed when passed

    // An idle segment copied from `source`, active again at the origin; nullptr when none.
    TrackSegment* Take(const Template& source);
    // The run is done with `segment` (kept idle, or destroyed when the pool holds enough of
    // its template).
    void Give(TrackSegment& segment);
    // Destroys every idle segment.
    void Clear();
    size_t IdleCount() const { return m_Idle.size(); }
    size_t TakenCount() const { return m_Taken; }

private:
    struct Idle {
        const Template* source;
        Ref<TrackSegment> segment;
    };
    std::vector<Idle> m_Idle;
    size_t m_Taken = 0;
};

}  // namespace qmx
