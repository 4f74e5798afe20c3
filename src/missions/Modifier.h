#pragma once
// The rules of a run. The run screen holds one and calls it at three points: when a run is
// about to begin (before the track is built, so a rule may seed it), at the end of each of
// its frames (the countdown and pauses included, up to the frame the death sequence starts),
// and two seconds after the death sequence began, where `OnRunEnd` returning false means the
// rule has already left the run itself (no results screen).
//
// The plain Modifier changes nothing. Each variant ends its run through the loadout, so it
// serves exactly one run and nothing of that run is credited.
#include <cstdint>
#include <memory>
#include <string>

#include "run/RunSession.h"

namespace qmx {

class Modifier {
public:
    virtual ~Modifier() = default;
    // Slot order matters to the variants; keep it.
    virtual void OnRunStart(RunSession&) {}
    virtual void OnRunTick(RunSession&) {}
    virtual bool OnRunEnd(RunSession&) { return true; }
};

// A run of `distance` metres: reaching it costs the last life.
class LimitedLengthRun : public Modifier {
public:
    explicit LimitedLengthRun(float dist) : distance(dist) {}
    float distance;
    void OnRunTick(RunSession& run) override;
    bool OnRunEnd(RunSession& run) override;
};

// One given track: everyone's track of the week (the seed is the week of the year, taken
// once at creation), or the track of a code the player typed (Exact).
class SeededRun : public Modifier {
public:
    static constexpr int32_t k_DaysInAWeek = 7;
    struct Exact {
        int32_t seed;  // -1: none yet, the run's own seed stands
    };
    SeededRun();  // from the device's local date
    // dayOfYear: 1 (1 January) to 366.
    explicit SeededRun(int32_t dayOfYear) : m_Seed(dayOfYear / k_DaysInAWeek) {}
    explicit SeededRun(Exact exact) : m_Seed(exact.seed) {}
    int32_t seed() const { return m_Seed; }
    void OnRunStart(RunSession& run) override;
    bool OnRunEnd(RunSession& run) override;

private:
    int32_t m_Seed;
};

// One life: any life above one is taken away on the next frame.
class SingleLifeRun : public Modifier {
public:
    void OnRunTick(RunSession& run) override;
    bool OnRunEnd(RunSession& run) override;
};

}  // namespace qmx
