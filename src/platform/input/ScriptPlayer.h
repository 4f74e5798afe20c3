#pragma once
// Plays a parsed input script through the virtual input, one event after the other.
// `press` waits up to 30 s for its control (else the run fails: message, exit status 3),
// `press?` gives up after 2 s and goes on, the waits fail like `press` when their time is
// over. Waiting counts unscaled frame time (a paused game still runs the clock out).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"

namespace qmx {

class VirtualInput;

class ScriptPlayer : public InputProvider {
public:
    static constexpr float k_PressTimeout = 30.0f;
    static constexpr float k_OptionalPressTimeout = 2.0f;
    static constexpr int k_FailureExitCode = 3;

    ScriptPlayer(std::vector<ScriptEvent> events, VirtualInput& input, std::string name);

    // Reads and parses a file; nullptr with error = "FILE line L: ..." when it cannot.
    static std::unique_ptr<ScriptPlayer> Load(const std::string& path, VirtualInput& input,
                                              std::string& error);

    void Poll(InputQueue& queue) override;
    bool Finished() const { return m_Next >= m_Events.size() || m_Failed; }
    bool Failed() const { return m_Failed; }
    // The frame the last event took effect (the base of +N).
    int LastEffectFrame() const { return m_Base; }

private:
    // True when the event is done (took effect, gave up or failed).
    bool Run(const ScriptEvent& ev, int frame);
    void Fail(const ScriptEvent& ev, const std::string& what);

    std::vector<ScriptEvent> m_Events;
    VirtualInput& m_Input;
    std::string m_Name;
    size_t m_Next = 0;
    int m_Base = 0;
    bool m_Waiting = false;
    std::chrono::steady_clock::time_point m_RealStart;  // a wait-probe's start
    double m_Waited = 0.0;  // seconds; a double so 900 frames make 30 s exactly enough
    bool m_Failed = false;
};

}  // namespace qmx
