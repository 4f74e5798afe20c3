#pragma once
// The record of the run in progress: plain numbers that every part of the game may read and
// none has to reach up for. It lives in the track manager, which hands a const reference to
// whoever reads it (missions, the HUD, the report, analytics, the bot) and a writable one only
// to the runner it carries.
//
// Two writers, each its own fields: the track writes the track's part as it moves, the runner
// (the character controller) writes the runner's part as things happen to it. Nobody else
// writes. No engine types here: this header is the bottom of the game.
#include <cstdint>
#include <string>

namespace qmx {

struct RunState {
    // --- written by the track
    std::string theme;      // the run's theme name
    float distance = 0.0f;  // world distance covered this run
    float speed = 0.0f;
    float speedRatio = 0.0f;  // 0 at the slowest, 1 at top speed
    float laneOffset = 1.0f;  // the distance between two lanes
    bool moving = false;
    int32_t score = 0;
    int32_t multiplier = 0;
    // All-lane barriers newly found below the jumping runner in the last moving frame (each
    // barrier counts once per run, however long it stays below).
    int32_t barriersJumped = 0;
    // Whether the player's "Assist" capped the speed at any moment of the run (its score is
    // marked on the boards).
    bool assisted = false;
    // The first run's lesson on screen (-1: none; 0 change lane, 1 jump, 2 slide).
    int32_t coachLesson = -1;

    // --- written by the runner
    int32_t lives = 0;
    int32_t fruit = 0;
    int32_t premium = 0;
    bool jumping = false;
    bool sliding = false;
    int32_t lane = 1;  // 0 left, 1 middle, 2 right
};

}  // namespace qmx
