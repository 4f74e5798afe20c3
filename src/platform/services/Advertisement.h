#pragma once
// The advert service, as a local stand-in: placements ("rewardedVideo", "video", any name)
// become ready after a short load; showing one hands it to the presenter (a full-screen
// advert of our own, drawn over the game) and later reports Failed, Skipped or Finished to the
// caller's callback. A decided mode (--ads, scripts, headless) reports the result on the next
// frame without drawing anything; Unavailable is never ready.
//
// Guarantees: one advert shows at a time; a show that cannot happen (not ready, another one
// showing) reports Failed, never nothing; every callback runs on the main thread between frames
// or from a UI event, never inside Show itself; after a show the placement loads again.
#include <functional>
#include <string>

namespace qmx {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class Advertisement {
public:
    enum class Mode { Interactive, Finished, Skipped, Failed, Unavailable };

    static bool isSupported();
    static bool isInitialized();
    static void Initialize(const std::string& gameId, bool testMode);
    static bool IsReady(const std::string& placement);
    static void Show(const std::string& placement, ShowOptions options);
    static bool isShowing();

    // --- the stand-in itself
    static constexpr float k_LoadSeconds = 1.5f;
    // "finished", "skipped", "failed", "unavailable"; anything else (empty) is Interactive.
    static Mode ModeFromName(const std::string& name);
    static void SetMode(Mode mode);
    static Mode mode();
    // What draws an interactive advert. It calls `done` exactly once with the player's result.
    using Presenter =
        std::function<void(const std::string& placement, std::function<void(ShowResult)> done)>;
    static void SetPresenter(Presenter presenter);
    // Advances the loads and delivers decided results; called once a frame with real time.
    static void Tick(float unscaledDt);
    // Back to a fresh process: nothing loaded, nothing showing, not initialised.
    static void Reset(Mode mode = Mode::Finished);
};

}  // namespace qmx
