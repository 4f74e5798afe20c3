#pragma once
// The qmx command line.
#include <optional>
#include <string>

namespace qmx {

struct AppOptions {
    bool headless = false;
    int frames = -1;  // -1: until quit
    std::string scene = "Qmx_Main";
    std::string dataDir;     // default: $XDG_DATA_HOME/qmx or ~/.local/share/qmx
    std::string contentDir;  // default: data/ beside the binary
    std::string inputScript;
    bool autoplay = false;
    std::optional<int> trackSeed;
    // Advert results: "finished", "skipped", "failed", "unavailable"; empty: a window shows
    // the advert and the player answers it, headless finishes it.
    std::string ads;
    // A replay to play (a file, or "last": the last run's), and whether a result that differs
    // from what the file says fails the run.
    std::string replay;
    bool verify = false;
    // The world board to talk to ("http://HOST:PORT"); empty: no network at all.
    std::string board;
    std::string reportFile;
    std::string screenshotFile;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

// Parses argv[first..]; returns false with a one-line error for bad options.
bool ParseAppOptions(int argc, char** argv, int first, AppOptions& out, std::string& error);
std::string DefaultDataDir();
std::string DefaultContentDir(const char* argv0);
const char* AppUsage();

}  // namespace qmx
