/*
 * Keeps process-wide settings, hooks and the quit request as static state. Quit only records the
 * request and its code; whoever polls IsQuitRequested has to act on it. OpenURL passes an address
 * to `urlOpener` only after IsWebAddress accepts it.
 */
#include "platform/core/Application.h"

#include <cctype>

#include "platform/core/Log.h"

namespace qmx {

std::string Application::persistentDataPath = ".";
std::string Application::contentPath = "data";
#ifdef __EMSCRIPTEN__
std::string Application::platform = "WebGL";
#else
std::string Application::platform = "Linux";
#endif
bool Application::isHeadless = false;
bool Application::isFocused = true;
std::function<bool(const std::string&)> Application::urlOpener;
std::function<void()> Application::onDataWritten;

void Application::NotifyDataWritten() {
    // The hook is optional, and calling an empty std::function would throw.
    if (onDataWritten) onDataWritten();
}

namespace {
bool g_Quit = false;
int g_ExitCode = 0;
}  // namespace

void Application::Quit(int exitCode) {
    // The first request fixes the exit code: Quit(3) followed by Quit(0) leaves 3, until
    // ResetQuit.
    if (!g_Quit) g_ExitCode = exitCode;
    g_Quit = true;
}
bool Application::IsQuitRequested() {
    return g_Quit;
}
int Application::ExitCode() {
    return g_ExitCode;
}
void Application::ResetQuit() {
    g_Quit = false;
    g_ExitCode = 0;
}

bool Application::IsWebAddress(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower.push_back(static_cast<char>(std::tolower(c)));
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    // No control characters or spaces: the address is handed on as one argument.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7F) return false;
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Refused to open an address that is not http or https: " + url);
        return false;
    }
    if (!urlOpener) {
        Log::Warning("No browser to open " + url);
        return false;
    }
    return urlOpener(url);
}

}  // namespace qmx
