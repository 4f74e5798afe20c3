#pragma once
// The application and its device: folders, platform, quit, pause, opening addresses.
#include <functional>
#include <string>

namespace qmx {

class Application {
public:
    // Writable per-user folder (save.bin, analytics.jsonl, qmx.log).
    static std::string persistentDataPath;
    // Read-only content folder (scenes, templates, asset packs).
    static std::string contentPath;
    // "Linux" on the desktop, "WebGL" in the browser: names the asset-pack folder.
    static std::string platform;
    static bool isHeadless;
    static bool isFocused;

    // Asks the main loop to quit after this frame (quit callbacks run, files are flushed).
    static void Quit(int exitCode = 0);
    static bool IsQuitRequested();
    static int ExitCode();
    static void ResetQuit();

    // Opens an http or https address in the system browser; anything else is refused with a
    // warning. Returns whether it was handed to the browser.
    static bool OpenURL(const std::string& url);
    // Where OpenURL sends addresses (tests and the browser build replace it).
    static std::function<bool(const std::string&)> urlOpener;
    static bool IsWebAddress(const std::string& url);

    // Writers of persistent files call this after each completed write (the browser build
    // syncs its storage then).
    static void NotifyDataWritten();
    static std::function<void()> onDataWritten;
};

}  // namespace qmx
