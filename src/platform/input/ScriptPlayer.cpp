/*
 * Steps through a parsed script in order, turning each event into a virtual input gesture, a call
 * to a UI hook, a wait or a quit. Load builds the player from a file; after that Poll drives it,
 * handing the current event to Run until Run reports it done. Run keeps its state between frames
 * in m_Waiting, m_Waited and m_Base, so a wait is simply an event asked again on the next poll. A
 * failure ends the script through Fail, which also asks the application to quit.
 */
#include "platform/input/ScriptPlayer.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Probes.h"
#include "platform/core/Time.h"
#include "platform/data/Json.h"
#include "platform/input/ScriptTargets.h"
#include "platform/input/VirtualInput.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace qmx {
namespace {
// %g drops trailing zeros, so 30 gives "30 s" and 2.5 gives "2.5 s".
std::string Seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", s);
    return buf;
}
}  // namespace

// Only a reference to the input is kept, so it must outlive the player.
ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events, VirtualInput& input, std::string name)
    : m_Events(std::move(events)), m_Input(input), m_Name(std::move(name)) {}

std::unique_ptr<ScriptPlayer> ScriptPlayer::Load(const std::string& path, VirtualInput& input,
                                                 std::string& error) {
    std::string text, why;
    if (!ReadTextFile(path, text, &why, k_MaxScriptBytes)) {
        // The usual "FILE line N: why": nothing of it could be read, so its first line.
        error = path + " line 1: cannot read the input script: it " + why;
        return nullptr;
    }
    std::vector<ScriptEvent> events;
    // The parser's message is joined straight to the path, and nothing of a script that fails to
    // parse is played.
    if (!ParseInputScript(text, events, why)) {
        error = path + " " + why;
        return nullptr;
    }
    return std::make_unique<ScriptPlayer>(std::move(events), input, path);
}

// Setting m_Failed makes Finished true, which stops the loop in Poll before another event can run.
void ScriptPlayer::Fail(const ScriptEvent& ev, const std::string& what) {
    Log::Error(m_Name + " line " + std::to_string(ev.line) + ": " + what);
    m_Failed = true;
    Application::Quit(k_FailureExitCode);
}

// The queue goes unused: gestures go to m_Input, which delivers them itself.
void ScriptPlayer::Poll(InputQueue&) {
    const int frame = Time::frameCount;
    while (!Finished()) {
        const ScriptEvent& ev = m_Events[m_Next];
        // A relative event counts from the frame the previous one took effect: with m_Base 120, +5
        // is due at 125. An absolute frame already passed during an earlier wait runs at once.
        int due = ev.relative ? m_Base + ev.frame : ev.frame;
        if (frame < due) return;
        // An unfinished event holds back the ones after it, while finished ones let several due
        // events run in a single poll.
        if (!Run(ev, frame)) return;
        ++m_Next;
    }
}

bool ScriptPlayer::Run(const ScriptEvent& ev, int frame) {
    // Clears the wait for the next event and moves the base of +N. Failures return true without
    // it, so the base stays at the last event that took effect.
    auto done = [&] {
        m_Base = frame;
        m_Waiting = false;
        m_Waited = 0.0;
        return true;
    };
    // Time spent waiting: nothing on the frame the wait begins.
    if (m_Waiting) m_Waited += Time::unscaledDeltaTime;
    m_Waiting = true;
    // Built only for a message: a waiting event is asked every frame.
    auto where = [&] { return "line " + std::to_string(ev.line); };

    switch (ev.op) {
        case ScriptOp::Tap:
            m_Input.Tap(ev.hasPoint ? ev.point : VirtualInput::ScreenCentre());
            return done();
        case ScriptOp::Swipe:
            m_Input.Swipe(ev.direction, ev.pixels);
            return done();
        case ScriptOp::Key:
            m_Input.TypeKey(ev.key);  // a field with the focus gets the letter, as typed
            return done();
        case ScriptOp::Nav:
            m_Input.PressKey(ev.key);
            return done();
        case ScriptOp::Hold:
            m_Input.HoldKey(ev.key, ev.frames);
            return done();
        case ScriptOp::Press:
        case ScriptOp::PressOptional: {
            std::optional<glm::vec2> at;
            // Looked up anew on every poll, so a control that appears late is pressed on the first
            // poll that finds it.
            if (ScriptTargets::findControl) at = ScriptTargets::findControl(ev.text, ev.within);
            if (at) {
                m_Input.Tap(*at);
                return done();
            }
            if (ev.op == ScriptOp::Press) {
                // The small tolerance absorbs rounding in the summed frame times: 29.99995 s
                // already counts as 30.
                if (m_Waited + 1e-4 < k_PressTimeout) return false;
                Fail(ev, "no control \"" + ev.text + "\"" +
                             (ev.within.empty() ? "" : " in \"" + ev.within + "\"") +
                             " to press within 30 s");
                return true;
            }
            if (m_Waited + 1e-4 < k_OptionalPressTimeout) return false;
            Log::Info(m_Name + " " + where() + ": no control \"" + ev.text +
                      "\" within 2 s, going on");
            return done();
        }
        case ScriptOp::Text:
            // The hook is tested first because calling an empty std::function throws. A missing
            // field only warns and the script goes on.
            if (!ScriptTargets::setFocusedText || !ScriptTargets::setFocusedText(ev.text))
                Log::Warning(m_Name + " " + where() + ": no focused input field for the text");
            return done();
        case ScriptOp::Set:
            if (!ScriptTargets::setSlider || !ScriptTargets::setSlider(ev.text, ev.value))
                Log::Warning(m_Name + " " + where() + ": no slider named " + ev.text);
            return done();
        case ScriptOp::WaitState:
        case ScriptOp::WaitScene: {
            // Stays empty when there is no engine or active scene, and the failure message then
            // shows it as "".
            std::string now;
            if (ev.op == ScriptOp::WaitState) {
                now = Probes::Get("topState");
            } else if (Engine::HasCurrent() && Engine::Current().ActiveScene()) {
                now = Engine::Current().ActiveScene()->Name();
            }
            if (now == ev.text) return done();
            if (m_Waited + 1e-4 < ev.seconds) return false;
            Fail(ev, std::string(ev.op == ScriptOp::WaitState ? "state " : "scene ") + "\"" +
                         ev.text + "\" not reached within " + Seconds(ev.seconds) + " (now \"" +
                         now + "\")");
            return true;
        }
        case ScriptOp::WaitProbe: {
            const auto now = std::chrono::steady_clock::now();
            // m_Waited is still zero on the first attempt, which starts the clock. The limit is
            // measured in real time, not in summed frame time as for states and scenes.
            if (m_Waited == 0.0) m_RealStart = now;
            const std::string value = Probes::Get(ev.text);
            if (value == ev.within) return done();
            if (std::chrono::duration<double>(now - m_RealStart).count() < ev.seconds) return false;
            Fail(ev, "probe " + ev.text + " not \"" + ev.within + "\" within " +
                         Seconds(ev.seconds) + " of real time (now \"" + value + "\")");
            return true;
        }
        case ScriptOp::WaitFile: {
            const auto now = std::chrono::steady_clock::now();
            if (m_Waited == 0.0) m_RealStart = now;
            std::error_code error;
            // With the error_code overload a failed lookup counts as "not there yet" instead of
            // throwing.
            if (std::filesystem::exists(ev.text, error)) return done();
            if (std::chrono::duration<double>(now - m_RealStart).count() < ev.seconds) return false;
            Fail(ev, "no file " + ev.text + " within " + Seconds(ev.seconds) + " of real time");
            return true;
        }
        case ScriptOp::Quit:
            Application::Quit(0);
            return done();
    }
    return done();
}

}  // namespace qmx
