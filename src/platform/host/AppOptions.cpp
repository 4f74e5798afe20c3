/*
 * Turns the command line into an AppOptions and works out the default data and content
 * directories. ParseAppOptions walks the arguments once, checking each value as it meets it, then
 * tests the combinations of options once all of them are known. The first problem ends parsing
 * with false and a message in error; o may by then hold some of the options, so it is meant for
 * use only after true.
 */
#include "platform/host/AppOptions.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace qmx {
namespace {

// Takes the whole string or nothing: "12x" stops at the x and is refused, and out keeps its value.
// Empty text is refused first because strtol would report 0 with end on the terminator, which
// looks like success. The range test compares as long, before the cast to int could change the
// number.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < -2147483648L || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// Written by hand, apart from the parser: an option added to ParseAppOptions needs its line here
// too. The profile command is not an option, and ParseAppOptions would refuse it as unknown.
const char* AppUsage() {
    return "usage: qmx [--headless] [--frames N] [--scene NAME] [--data-dir DIR]\n"
           "           [--content-dir DIR] [--input FILE] [--autoplay] [--track-seed N]\n"
           "           [--ads finished|skipped|failed|unavailable] [--report FILE]\n"
           "           [--screenshot FILE] [--window WxH] [--fullscreen]\n"
           "           [--replay FILE|last [--verify]] [--board URL]\n"
           "       qmx profile show [--data-dir DIR]\n";
}

bool ParseAppOptions(int argc, char** argv, int first, AppOptions& o, std::string& error) {
    // Remembers that --scene was given, since o.scene alone cannot tell a requested scene from a
    // default. The replay rule after the loop depends on it.
    bool sceneGiven = false;
    for (int i = first; i < argc; ++i) {
        std::string_view a = argv[i];
        // Fetches the argument after the option and moves i onto it, so the loop's own ++i steps
        // past it. The argument is taken even if it starts with a dash, which lets "--track-seed
        // -5" through.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--verify") {
            o.verify = true;
        } else if (a == "--replay") {
            if (!value(o.replay)) return false;
            // An empty replay means "no replay" to the checks after the loop, so an empty argument
            // has to be caught here.
            if (o.replay.empty()) {
                error = "--replay takes a file or 'last'";
                return false;
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!ParseInt(v, o.frames) || o.frames < 0) {
                error = "--frames takes a whole number of frames, not '" + v + "'";
                return false;
            }
        } else if (a == "--track-seed") {
            if (!value(v)) return false;
            int seed;
            if (!ParseInt(v, seed)) {
                error = "--track-seed takes an integer, not '" + v + "'";
                return false;
            }
            o.trackSeed = seed;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
            sceneGiven = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--content-dir") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--input") {
            if (!value(o.inputScript)) return false;
        } else if (a == "--board") {
            if (!value(o.board)) return false;
            const bool web = (o.board.rfind("http://", 0) == 0 && o.board.size() > 7) ||
                             (o.board.rfind("https://", 0) == 0 && o.board.size() > 8);
            if (!web) {
                error = "--board takes an http:// or https:// address, not '" + o.board + "'";
                return false;
            }
        } else if (a == "--report") {
            if (!value(o.reportFile)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return false;
        } else if (a == "--ads") {
            if (!value(o.ads)) return false;
            if (o.ads != "finished" && o.ads != "skipped" && o.ads != "failed" &&
                o.ads != "unavailable") {
                error = "--ads takes finished, skipped, failed or unavailable, not '" + o.ads + "'";
                return false;
            }
        } else if (a == "--window") {
            if (!value(v)) return false;
            // Splits at the first x: "640x480" gives 640 and 480, while in "640x480x2" the second
            // part is "480x2", which ParseInt refuses. Width and height go through locals, so o
            // gets both or neither.
            size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) ||
                !ParseInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--window takes WIDTHxHEIGHT (64 to 16384), not '" + v + "'";
                return false;
            }
            o.width = w;
            o.height = h;
        } else {
            error = "unknown option '" + std::string(a) + "'";
            return false;
        }
    }
    // These checks wait until the loop is done so that the order of options does not matter:
    // --verify may come before --replay.
    if (o.verify && o.replay.empty()) {
        error = "--verify needs --replay FILE";
        return false;
    }
    if (!o.replay.empty() && o.autoplay) {
        error = "--replay plays the file's own inputs: it cannot be used with --autoplay";
        return false;
    }
    // A replay is a run of the lane runner: its scene, unless another is asked for.
    if (!o.replay.empty() && !sceneGiven) o.scene = "Qmx_Runner";
    if (o.headless && !o.screenshotFile.empty()) {
        error = "--screenshot needs a window (it cannot be used with --headless)";
        return false;
    }
    return true;
}

// A variable that is set but empty counts as unset. With XDG_DATA_HOME=/d the result is "/d/qmx";
// with neither variable it is a path relative to the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/qmx";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/qmx";
    return "qmx-data";
}

// Finds "data" beside the executable, whatever the working directory: /opt/game/qmx gives
// /opt/game/data. Where /proc/self/exe cannot be read, argv0, which may be null, is made absolute
// against the working directory instead. Both lookups report through ec and so do not throw on a
// filesystem error.
std::string DefaultContentDir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0 ? argv0 : "qmx", ec);
    return (exe.parent_path() / "data").string();
}

}  // namespace qmx
