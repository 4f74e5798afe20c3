/*
 * Works out, step by step, how much of the world's movement to let through while a player learns.
 * Step takes up a lesson for an unlearned hazard, compares the run with the state it saved before
 * to spot an action, and otherwise slows by distance. Begin must come first, as a coach left off
 * returns 1 throughout.
 */
#include "track/RunCoach.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "track/HazardMarking.h"

namespace qmx {

void RunCoach::Begin(bool coached) {
    *this = RunCoach{};
    m_Coached = coached;
}

RunCoach::Lesson RunCoach::LessonFor(const Entity& obstacle) {
    switch (CueFor(obstacle)) {
        case HazardCue::Jump:
            return k_Jump;
        case HazardCue::Slide:
            return k_Slide;
        case HazardCue::Dodge:
            break;
    }
    return k_ChangeLane;
}

bool RunCoach::Acted(const RunState& run) const {
    return run.lane != m_Lane || (run.jumping && !m_Jumping) || (run.sliding && !m_Sliding);
}

float RunCoach::Step(const Entity* hazard, float gap, float reach, const RunState& run) {
    if (!active()) return 1.0f;
    if (m_Lesson == k_None) {
        if (!hazard || learned(LessonFor(*hazard)) || hazard->Id() == m_Missed) return 1.0f;
        m_Lesson = LessonFor(*hazard);
        m_Hazard = hazard->Id();
        m_Held = 0;
        m_Lane = run.lane;
        m_Jumping = run.jumping;
        m_Sliding = run.sliding;
    }
    if (Acted(run)) {
        const bool right = (m_Lesson == k_ChangeLane && run.lane != m_Lane) ||
                           (m_Lesson == k_Jump && run.jumping && !m_Jumping) ||
                           (m_Lesson == k_Slide && run.sliding && !m_Sliding);
        // Whatever the action, the lesson ends; only the one asked for sets its bit. Jump is 1 <<
        // 1 = 2, and all three make 7.
        if (right) m_Learned |= 1 << m_Lesson;
        m_Lesson = k_None;
        return 1.0f;
    }
    // Saved anew so that a jump already under way when the lesson began can end and a second one
    // still counts as an action.
    m_Jumping = run.jumping;
    m_Sliding = run.sliding;
    if (!hazard || hazard->Id() != m_Hazard) {
        // Gone by (or out of the lane) without an action: the lesson waits for the next one.
        m_Lesson = k_None;
        return 1.0f;
    }
    m_Gap = gap;
    if (gap <= k_HoldGap) {
        if (++m_Held <= k_HoldSteps) return 0.0f;
        m_Missed = m_Hazard;
        m_Lesson = k_None;
        return 1.0f;
    }
    if (reach <= k_PromptGap) return k_Crawl;
    // With reach 6 and gap 2.85 this is 1.05 / 4.2 = 0.25, whose root gives half speed.
    const float left = std::max(0.0f, (gap - k_PromptGap) / (reach - k_PromptGap));
    return std::clamp(std::sqrt(left), k_Crawl, 1.0f);
}

}  // namespace qmx
