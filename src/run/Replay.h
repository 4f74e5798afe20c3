#pragma once
// A run kept to be played again: what it was built from (seed, content, character, accessory,
// theme, run rule, the reserve power-up, the options that change the run (Assist, the first
// run's coach), and what the track
// carried over from the run before), what the player did at which step of 1/30 s, what the
// run came to, and a coarse trace of where the runner was (for a ghost to follow).
// How its input came, the board's ticket it was played for, and the build that recorded it.
// Plain data; ReplayCodec turns it into bytes and back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qmx {

// What a player can do to a run. The runner's actions happen while the runner updates; the
// run screen's may come between two steps (the window lost focus), as a step begins (an
// advert's answer), while the screen updates (a key) or after the updates (a button): the
// phase says which.
enum class RunAction : uint8_t {
    LaneLeft,
    LaneRight,
    Jump,
    Slide,
    SlideHeld,      // "Hold to slide": the slide is being held from this step
    SlideReleased,  // ... and no longer
    Pause,
    Resume,
    UsePowerup,
    Quit,          // back to the loadout from the pause menu: the run ends here
    SecondChance,  // the same run goes on with one life
    Count
};

enum class ActionPhase : uint8_t { StepStart, BeginFrame, Update, AfterUpdate, Count };

struct ReplayEvent {
    uint32_t step = 0;  // steps since the run began
    RunAction action = RunAction::Jump;
    ActionPhase phase = ActionPhase::Update;
    bool operator==(const ReplayEvent&) const = default;
};

// Where the runner was every k_GhostStride steps.
struct GhostSample {
    float distance = 0.0f;  // along the track
    uint8_t lane = 1;       // 0 left, 1 middle, 2 right
    bool sliding = false;
    float height = 0.0f;  // above the track (a jump)
    bool operator==(const GhostSample&) const = default;
};

// What the run came to, at the step it ended.
struct ReplayResult {
    int32_t score = 0;
    float distance = 0.0f;
    int32_t fruit = 0;
    int32_t premium = 0;
    uint64_t stateHash = 0;
    uint32_t steps = 0;
    bool operator==(const ReplayResult&) const = default;
};

// Who played the run: a run that scripted input (--input) or the bot (--autoplay) drove at any
// point is not the player's.
enum class ReplayOrigin : uint8_t { Player, Scripted, Bot, Count };

struct Replay {
    static constexpr int k_GhostStride = 6;
    static constexpr size_t k_MaxTicket = 512;

    uint64_t contentHash = 0;
    int32_t seed = 0;
    std::string character;
    int32_t accessory = -1;
    std::string theme;
    std::string rule;      // the run rule's label on the loadout
    int32_t powerup = -1;  // the reserve power-up's type, -1 for none
    bool assist = false;   // the player's "Assist" (caps the speed)
    bool coached = false;  // a profile's first run: the coach slows the world at its lessons
    // What the track keeps from one run to the next.
    float carriedSpeed = 0.0f;
    float timeSincePowerup = 0.0f;
    float timeSinceLastPremium = 0.0f;
    int32_t previousSegment = -1;

    ReplayOrigin origin = ReplayOrigin::Player;
    std::string ticket;  // the board's, handed back as it came (printable ASCII); empty: unranked
    std::string build;   // the build fingerprint of the game that recorded it

    ReplayResult result;
    std::vector<ReplayEvent> events;  // in the order they happened
    std::vector<GhostSample> ghost;
};

}  // namespace qmx
