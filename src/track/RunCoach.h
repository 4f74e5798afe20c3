#pragma once
// The first run's coach: the first hazards the runner meets in its lane each come with the
// lesson they ask for ("change lane", "jump", "slide"), and the world slows to a crawl as the
// hazard nears, until the player acts; at the first action it moves on at full speed. A
// player who does nothing still meets the hazard, slowly, and learns what it does. A lesson is
// learned when the player does what it says; a hazard whose lesson is learned passes without one,
// and once all three are learned the coach is done.
//
// Everything here is the run's own state, stepped with the track: the same run and input give
// the same slow-down frame for frame (no wall clock).
#include <cstdint>

#include "platform/core/Object.h"
#include "run/RunState.h"

namespace qmx {

class Entity;

class RunCoach {
public:
    enum Lesson : int32_t { k_None = -1, k_ChangeLane = 0, k_Jump = 1, k_Slide = 2 };
    // Seen this far ahead (seconds of travel at the run's speed, at least k_MinReach units)...
    static constexpr float k_LeadSeconds = 1.2f;
    static constexpr float k_MinReach = 6.0f;
    // ...the world is down to its crawl, and the lesson on screen, this far before the
    // hazard's near edge: a jump or a slide begun from here down to k_HoldGap clears it (one
    // begun further away would come down or stand up too soon)...
    static constexpr float k_PromptGap = 1.8f;
    // ...which is this share of its speed: seconds to read and act before the hazard arrives...
    static constexpr float k_Crawl = 0.06f;
    // ...and at this gap the world stands still: a jump begun any nearer comes down on a low
    // barrier (from 0.86 on at the start's speed). It waits there k_HoldSteps steps; then the
    // prompt goes and the world moves on at full speed, so a player who does nothing still
    // meets the hazard and learns what it does (that hazard is not coached again).
    static constexpr float k_HoldGap = 1.2f;
    static constexpr int k_HoldSteps = 75;

    // A new run: coached or not. A coach that is off stays off for the whole run.
    void Begin(bool coached);
    bool active() const { return m_Coached && m_Learned != k_AllLearned; }
    Lesson lesson() const { return m_Lesson; }
    // The lesson to show now: the current one once its hazard is within k_PromptGap.
    Lesson shownLesson() const { return m_Gap <= k_PromptGap ? m_Lesson : k_None; }
    bool learned(Lesson l) const { return (m_Learned & (1 << l)) != 0; }
    // From the runner to the near edge of the current lesson's hazard (its last step).
    float gap() const { return m_Gap; }

    // One moving step. `hazard` is the nearest obstacle ahead in the runner's lane within
    // `reach` (nullptr: none) with `gap` the distance to its near edge; the run record says
    // what the runner does. Returns the share of the step the world moves (1: all of it):
    // less and less as the hazard nears, k_Crawl from k_PromptGap on, 0 from k_HoldGap on.
    float Step(const Entity* hazard, float gap, float reach, const RunState& run);

    // The lesson a hazard asks for.
    static Lesson LessonFor(const Entity& obstacle);

private:
    static constexpr int k_AllLearned = 7;
    bool Acted(const RunState& run) const;

    bool m_Coached = false;
    int m_Learned = 0;
    Lesson m_Lesson = k_None;
    float m_Gap = 0.0f;  // to the current lesson's hazard
    ObjectId m_Hazard;
    ObjectId m_Missed;  // held for as long as it may be, without an action
    int m_Held = 0;     // steps standing still before m_Hazard
    int32_t m_Lane = 1;
    bool m_Jumping = false;
    bool m_Sliding = false;
};

}  // namespace qmx
