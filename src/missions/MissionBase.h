#pragma once
// A goal that pays premium currency. The profile keeps a list of them and stores, for each, its
// kind code followed by progress, max and reward. A mission watches runs through the run
// record only: it knows nothing of the track, the runner or the profile.
#include <cstdint>
#include <memory>
#include <string>

#include "run/RunState.h"

namespace qmx {

class MissionBase {
public:
    // Stored in the profile file: the numbers never change.
    enum class MissionType : int32_t {
        SINGLE_RUN = 0,
        PICKUP = 1,
        OBSTACLE_JUMP = 2,
        SLIDING = 3,
        MULTIPLIER = 4,
        MAX = 5  // number of kinds, not a kind
    };

    virtual ~MissionBase() = default;

    float progress = 0.0f;
    float max = 0.0f;  // the target
    int32_t reward = 0;

    bool isComplete() const { return progress / max >= 1.0f; }

    // Slot order matters to the families built on this one; keep it.
    virtual bool HaveProgressBar() const { return true; }
    // Chooses target and reward for a brand-new mission (never for one read from the file).
    virtual void Created() = 0;
    virtual MissionType GetMissionType() const = 0;
    virtual std::string GetMissionDesc() const = 0;
    // A new run begins (not a resumed one).
    virtual void RunStart(const RunState& run) = 0;
    // Every frame while the track moves, after the track and the runner have written it.
    virtual void Update(const RunState& run) = 0;
    // Whether a run with the player's "Assist" can ever complete it.
    virtual bool PossibleWithAssist() const { return true; }

    // The same kind and the same target: never two such missions at once.
    bool SameAs(const MissionBase& other) const {
        return GetMissionType() == other.GetMissionType() && max == other.max;
    }

    // 0..4 give the matching kind; any other code gives none.
    static std::unique_ptr<MissionBase> GetNewMissionFromType(MissionType type);
    static std::unique_ptr<MissionBase> GetNewMissionFromType(int32_t code) {
        return GetNewMissionFromType(static_cast<MissionType>(code));
    }

protected:
    // Shared by every kind: pick one of four targets uniformly; the reward grows with it.
    void ChooseTarget(const float (&targets)[4]);
    // The target as the descriptions show it: a whole number.
    std::string TargetText() const;
};

using MissionType = MissionBase::MissionType;

}  // namespace qmx
