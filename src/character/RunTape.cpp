/*
 * Keeps one class-wide tape and stamps actions with a step and a frame phase, both derived from
 * the engine's clock and state. Recording and loading each prepare the tape first and then call
 * Begin, which sets step 0 and sizes the played flags from the events present. Notes are appended
 * as they happen, and playback walks them from the front.
 */
#include "character/RunTape.h"

#include "platform/app/AppHooks.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace qmx {

RunTape::Mode RunTape::s_Mode = RunTape::Mode::Off;
Replay RunTape::s_Tape;
int RunTape::s_Origin = 0;
size_t RunTape::s_Next = 0;
std::vector<bool> RunTape::s_Taken;
bool RunTape::s_SlideHeld = false;
ReplayOrigin RunTape::s_SessionOrigin = ReplayOrigin::Player;

namespace {
// A script or the bot may hand over to nobody: once either drives the app, no run of it is the
// player's alone.
const AppHooks::Registrar s_Hooks([] {
    // Autoplay takes precedence when an input script is given as well.
    AppHooks::AddStartHook([](Engine&, const AppOptions& options) {
        RunTape::SetSessionOrigin(options.autoplay               ? ReplayOrigin::Bot
                                  : !options.inputScript.empty() ? ReplayOrigin::Scripted
                                                                 : ReplayOrigin::Player);
    });
    AppHooks::AddStopHook([] { RunTape::SetSessionOrigin(ReplayOrigin::Player); });
});
}  // namespace

void RunTape::StartRecording() {
    s_Mode = Mode::Recording;
    // The buffers are moved out so that resetting the header does not free them; clearing keeps
    // their capacity, so the reserves allocate only when the room is not there yet.
    std::vector<ReplayEvent> events = std::move(s_Tape.events);
    std::vector<GhostSample> ghost = std::move(s_Tape.ghost);
    events.clear();
    ghost.clear();
    events.reserve(k_EventRoom);
    ghost.reserve(k_GhostRoom);
    s_Tape = Replay{};
    s_Tape.events = std::move(events);
    s_Tape.ghost = std::move(ghost);
    Begin();
}

void RunTape::Load(Replay replay) {
    s_Mode = Mode::Playing;
    s_Tape = std::move(replay);
    Begin();
}

void RunTape::Begin() {
    s_Origin = Time::frameCount;
    s_Next = 0;
    // One flag per event, so the tape must be in place before this runs; a new recording has none.
    s_Taken.assign(s_Tape.events.size(), false);
    s_SlideHeld = false;
}

void RunTape::Stop() {
    s_Mode = Mode::Off;
    s_Next = 0;
    s_SlideHeld = false;
}

uint32_t RunTape::step() {
    // A frame count behind the origin gives step 0 instead of wrapping to a huge unsigned value.
    int d = Time::frameCount - s_Origin;
    return d > 0 ? static_cast<uint32_t>(d) : 0u;
}

ActionPhase RunTape::phaseNow() {
    if (!Engine::HasCurrent()) return ActionPhase::Update;
    switch (Engine::Current().phase()) {
        case Engine::Phase::Between:
            return ActionPhase::StepStart;
        // Fixed steps share a phase with the frame's beginning, so the tape cannot tell the two
        // apart.
        case Engine::Phase::BeginFrame:
        case Engine::Phase::Fixed:
            return ActionPhase::BeginFrame;
        case Engine::Phase::Update:
            return ActionPhase::Update;
        default:
            return ActionPhase::AfterUpdate;
    }
}

void RunTape::Note(RunAction action) {
    Note(action, phaseNow());
}

void RunTape::Note(RunAction action, ActionPhase phase) {
    // Callers may note unconditionally; during playback this keeps the loaded tape from growing.
    if (!recording()) return;
    // Between two frames: the next step's.
    const uint32_t at = phase == ActionPhase::StepStart ? step() + 1 : step();
    s_Tape.events.push_back({at, action, phase});
}

}  // namespace qmx
