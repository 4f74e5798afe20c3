#pragma once
// The tape a run is recorded on or played back from: one at a time, for the run in progress.
// Steps count the frames of 1/30 s since the run began (the frame it began in is step 0).
//
// Recording: the runner and the run screen note each action as it takes effect, with the
// step and the part of the frame it came in (ActionPhase: an action between two frames, as a
// lost focus, belongs to the start of the next step). Playing: the same places ask for the
// actions of this step and phase and act them out instead of reading the player's input.
// Whoever acts must do so at the same point of the frame as when it was recorded: that is
// what makes the run come out the same, bit for bit.
#include <cstdint>
#include <vector>

#include "run/Replay.h"

namespace qmx {

class RunTape {
public:
    enum class Mode { Off, Recording, Playing };

    static Mode mode() { return s_Mode; }
    static bool recording() { return s_Mode == Mode::Recording; }
    static bool playing() { return s_Mode == Mode::Playing; }
    // The tape: being recorded, or being played.
    static Replay& tape() { return s_Tape; }

    // Who plays the runs of this session: the bot (--autoplay), scripted input (--input) or
    // the player; every recording says so. Set as the app starts.
    static ReplayOrigin sessionOrigin() { return s_SessionOrigin; }
    static void SetSessionOrigin(ReplayOrigin origin) { s_SessionOrigin = origin; }

    // The room a recording has from its start (twenty minutes of run at a few actions a
    // second), kept from one recording to the next: a note in a run does not ask the heap.
    static constexpr size_t k_EventRoom = 6000;
    static constexpr size_t k_GhostRoom = 20 * 60 * 30 / Replay::k_GhostStride;

    // A new run records from here on (its header filled by the caller), from step 0 now.
    static void StartRecording();
    // The next run plays this tape (its steps counted from when it begins: Begin()).
    static void Load(Replay replay);
    // The run of the tape begins now (step 0); recording or playing.
    static void Begin();
    // Nothing recorded or played from here on.
    static void Stop();

    // The step now; an action between two frames belongs to the next one.
    static uint32_t step();
    // The phase of the frame the engine is in now, as the tape knows it.
    static ActionPhase phaseNow();

    // Notes an action at this step and phase (recording only).
    static void Note(RunAction action);
    static void Note(RunAction action, ActionPhase phase);
    // The runner's own actions (lanes, jumps, slides) and the run screen's (the rest).
    static bool IsRunnerAction(RunAction a) { return a <= RunAction::SlideReleased; }
    // Plays the actions due at this step in `phase` that `wants` takes, in their order
    // (playing only): calls act(action) for each; returns how many. At StepStart it plays
    // those of the step about to begin (it is called as the step before ends).
    template <class Wants, class Act>
    static int Take(ActionPhase phase, Wants&& wants, Act&& act) {
        if (!playing()) return 0;
        int n = 0;
        const uint32_t now = phase == ActionPhase::StepStart ? step() + 1 : step();
        for (size_t i = s_Next; i < s_Tape.events.size(); ++i) {
            const ReplayEvent& e = s_Tape.events[i];
            if (e.step > now) break;
            if (e.step != now || e.phase != phase || s_Taken[i] || !wants(e.action)) continue;
            s_Taken[i] = true;
            act(e.action);
            ++n;
        }
        // Past actions that were never asked for are dropped.
        while (s_Next < s_Tape.events.size() &&
               (s_Taken[s_Next] || s_Tape.events[s_Next].step + 1 < now))
            ++s_Next;
        return n;
    }
    // Playing: whether actions remain after this step.
    static bool HasMore() { return s_Next < s_Tape.events.size(); }
    // Playing, "Hold to slide": whether the slide is held now.
    static bool slideHeld() { return s_SlideHeld; }
    static void SetSlideHeld(bool held) { s_SlideHeld = held; }

private:
    static Mode s_Mode;
    static Replay s_Tape;
    static int s_Origin;
    static size_t s_Next;
    static std::vector<bool> s_Taken;
    static bool s_SlideHeld;
    static ReplayOrigin s_SessionOrigin;
};

}  // namespace qmx
