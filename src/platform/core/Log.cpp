/*
 * Turns messages into prefixed single lines for stderr and an optional file, holding back repeated
 * warnings and errors. The level helpers go through Write, which passes the message to the sink,
 * then either counts it as a repeat or outputs it. LogState carries the file, sink, flags and seen
 * messages between calls. LogCapture installs itself as the sink and puts the former one back when
 * it ends.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/core/FileAppend.h"

namespace qmx {
namespace {

// Distinct warnings and errors remembered for counting repeats; past this many, new ones
// are written every time (the table must not grow without bound either).
constexpr size_t k_MaxRemembered = 1024;

struct Repeat {
    LogLevel level;
    long count = 0;  // written once, then counted
};

struct LogState {
    std::FILE* file = nullptr;
    Log::Sink sink;
    bool echo = true;
    int debug = -1;  // -1: not read from the environment yet
    std::unordered_map<std::string, Repeat> seen;
    // These point at the keys inside seen. An unordered_map does not move its elements on a
    // rehash, so they hold until seen is cleared, which is why both are cleared together.
    std::vector<const std::string*> order;  // first-seen order, for the summary
};

// Built on first use, so logging from another file's static initialiser finds it ready.
LogState& State() {
    static LogState s;
    return s;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "[debug] ";
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

void Output(LogState& s, const std::string& line) {
    if (s.echo) std::fwrite(line.data(), 1, line.size(), stderr);
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fflush(s.file);
    }
}

std::string Line(LogLevel level, std::string_view message) {
    // One line per message: embedded newlines would break line-based readers of the log.
    std::string line(Prefix(level));
    for (char c : message) line.push_back(c == '\n' ? ' ' : c);
    line.push_back('\n');
    return line;
}

}  // namespace

void Log::Debug(std::string_view message) {
    Write(LogLevel::Debug, message);
}
void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (level == LogLevel::Debug && !DebugEnabled()) return;
    if (s.sink) s.sink(level, message);
    if (level == LogLevel::Warning || level == LogLevel::Error) {
        std::string key(message);
        auto it = s.seen.find(key);
        // The same text at a different level is not a repeat: it is written in full, and the
        // remembered entry keeps its first level.
        if (it != s.seen.end() && it->second.level == level) {
            ++it->second.count;
            return;
        }
        if (it == s.seen.end() && s.seen.size() < k_MaxRemembered) {
            auto [at, added] = s.seen.emplace(std::move(key), Repeat{level});
            s.order.push_back(&at->first);
        }
    }
    Output(s, Line(level, message));
}

void Log::FlushRepeats() {
    LogState& s = State();
    for (const std::string* message : s.order) {
        Repeat& r = s.seen[*message];
        if (r.count == 0) continue;
        // A message logged 5 times was written once and counted 4 times, so this gives "repeated 4
        // more times". Output is called directly, so the sink does not see the summary.
        Output(s, Line(r.level, "repeated " + std::to_string(r.count) + " more time" +
                                    (r.count == 1 ? "" : "s") + ": " + *message));
    }
    s.seen.clear();
    s.order.clear();
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    // Must come before the close, so that the counts land in the file that was open while they
    // built up.
    FlushRepeats();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return;
    std::string why;
    s.file = OpenForAppend(path, &why);
    if (!s.file)
        Output(s, Line(LogLevel::Warning, "Cannot open the log file " + path + " (" + why +
                                              "): the log goes to stderr only"));
}

void Log::SetDebug(bool on) {
    State().debug = on ? 1 : 0;
}

bool Log::DebugEnabled() {
    LogState& s = State();
    if (s.debug < 0) {
        const char* env = std::getenv("QMX_LOG_DEBUG");
        // Read once and cached: unset, empty and "0" mean off, other values mean on. After
        // SetDebug the environment is not consulted.
        s.debug = env && *env && std::strcmp(env, "0") != 0 ? 1 : 0;
    }
    return s.debug == 1;
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(State().sink);
    State().sink = std::move(sink);
    return previous;
}

void Log::SetEchoToStderr(bool echo) {
    State().echo = echo;
}

LogCapture::LogCapture() {
    // The sink holds this object's address. Captures that overlap must end in reverse order,
    // because each destructor puts back the sink it found.
    m_Previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        m_Lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(m_Previous));
}

bool LogCapture::Contains(std::string_view text) const {
    for (const Line& l : m_Lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const Line& l : m_Lines)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace qmx
