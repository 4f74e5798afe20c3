/*
 * Recycles track segments between spawns: TrackManager gives back those far enough behind the
 * runner and asks for one by template before it copies a new one. Idle entries pair a segment with
 * its template's address, which is what a request is matched on.
 */
#include "track/SegmentPool.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "track/TrackSegment.h"

namespace qmx {

TrackSegment* SegmentPool::Take(const Template& source) {
    for (size_t i = m_Idle.size(); i-- > 0;) {
        if (m_Idle[i].source != &source) continue;
        TrackSegment* s = m_Idle[i].segment.Get();
        // The entry goes before the checks, so a dead or doomed segment is dropped and the search
        // goes on. Counting down, the erase shifts only entries already passed.
        m_Idle.erase(m_Idle.begin() + static_cast<long>(i));
        if (!s || s->IsDestroyRequested() || s->GetEntity()->IsDestroyRequested()) continue;
        Entity* e = s->GetEntity();
        // Where a new copy starts (Instantiate at the origin): the caller's placement then
        // computes the very same numbers for it.
        e->SetPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        e->SetActive(true);
        ++m_Taken;
        return s;
    }
    return nullptr;
}

void SegmentPool::Give(TrackSegment& segment) {
    Entity* e = segment.GetEntity();
    const Template* source = e->SourceTemplate();
    segment.Strip();
    size_t kept = 0;
    for (size_t i = m_Idle.size(); i-- > 0;) {
        if (!m_Idle[i].segment) {
            m_Idle.erase(m_Idle.begin() + static_cast<long>(i));
            continue;
        }
        if (m_Idle[i].source == source) ++kept;
    }
    // With the default limit of 3, a fourth copy finds kept at 3 and is destroyed; a limit of 0
    // destroys each one.
    if (!source || !segment.IsBuilt() || kept >= idlePerTemplate) {
        Destroy(e);
        return;
    }
    e->SetActive(false);
    m_Idle.push_back({source, &segment});
}

void SegmentPool::Clear() {
    for (const Idle& idle : m_Idle)
        if (TrackSegment* s = idle.segment.Get(); s && !s->GetEntity()->IsDestroyRequested())
            Destroy(s->GetEntity());
    m_Idle.clear();
}

}  // namespace qmx
