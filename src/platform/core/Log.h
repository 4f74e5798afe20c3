#pragma once
// The log: every line goes to stderr and, once a file is set, to the log file; tests can
// capture lines through a sink (which sees every message, repeats included).
// - Debug lines (per-frame chatter) are dropped unless debug output is on: QMX_LOG_DEBUG=1 in
//   the environment, or SetDebug(true).
// - A warning or error identical to one already written is written once: repeats are counted
//   and reported as one "repeated N more times" line when the log file is closed or changed
//   (or on FlushRepeats), so a fault met every frame cannot flood the log.
// - A log file that cannot be opened is said once on stderr.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qmx {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Appends to this file from now on (empty path closes it). Reports repeats first.
    static void SetFile(const std::string& path);
    // Writes one line per message repeated since its first showing, with the count.
    static void FlushRepeats();
    static void SetDebug(bool on);
    static bool DebugEnabled();
    // Mirrors every line to the sink (tests); returns the previous sink.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static Sink SetSink(Sink sink);
    // Off by default in tests that only want the sink.
    static void SetEchoToStderr(bool echo);
};

// Collects log lines for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return m_Lines; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { m_Lines.clear(); }

private:
    std::vector<Line> m_Lines;
    Log::Sink m_Previous;
};

}  // namespace qmx
