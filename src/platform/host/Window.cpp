// Portable half of the window: the handle, the hooks and the requests. The GLFW calls live in
// WindowDriver_desktop.cpp.
#include "platform/host/Window.h"

#include "platform/core/Screen.h"

namespace qmx {
namespace {
// One set of state for the process. Neither handler list is cleared here, so the same handlers
// serve a later window too.
struct State {
    GLFWwindow* native = nullptr;
    bool context = false;
    std::vector<Window::CreatedHandler> created;
    std::vector<std::function<void()>> closing;
    std::vector<Resolution> modes;
    bool resolutionsApply = true;
    Window::Request request;
};
// Built on the first call, so handlers can be registered while other files' statics are still
// being initialised.
State& S() {
    static State s;
    return s;
}
}  // namespace

GLFWwindow* Window::Native() {
    return S().native;
}

void Window::OnCreated(CreatedHandler fn) {
    if (S().native) fn(S().native);
    // Stored even when it has just been called, so that it also gets the next window.
    S().created.push_back(std::move(fn));
}

void Window::OnClosing(std::function<void()> fn) {
    S().closing.push_back(std::move(fn));
}

bool Window::HasContext() {
    return S().native || S().context;
}

void Window::SetContext(bool current) {
    State& s = S();
    // The handlers run while the context still counts as current; a second false in a row runs
    // nothing.
    if (!current && s.context)
        for (auto& fn : s.closing) fn();
    s.context = current;
}

void Window::SetNative(GLFWwindow* window) {
    State& s = S();
    // Closing handlers run before the handle changes, so Native() still gives them the old window;
    // created handlers run after, so it gives them the new one.
    if (!window && s.native)
        for (auto& fn : s.closing) fn();
    s.native = window;
    if (window)
        for (auto& fn : s.created) fn(window);
}

void Window::SetFullScreen(bool fullScreen) {
    State& s = S();
    // Only two fields change, so a size still pending survives: SetResolution(1920, 1080, false)
    // and then true here leaves {true, true, 1920, 1080}.
    s.request.pending = true;
    s.request.fullScreen = fullScreen;
    // In the browser the page's real state is read back every frame instead.
    if (!s.native && s.resolutionsApply) Screen::fullScreen = fullScreen;
}

void Window::SetResolution(int width, int height, bool fullScreen) {
    State& s = S();
    s.request = {true, fullScreen, width, height};
    if (!s.native) {
        // Headless: the virtual screen takes the size at once.
        Screen::width = width;
        Screen::height = height;
        Screen::fullScreen = fullScreen;
    }
}

const std::vector<Resolution>& Window::Resolutions() {
    State& s = S();
    if (s.modes.empty()) s.modes.push_back({Screen::width, Screen::height});
    return s.modes;
}

bool Window::ResolutionsApply() {
    return S().resolutionsApply;
}

void Window::SetResolutionsApply(bool apply) {
    S().resolutionsApply = apply;
}

void Window::SetResolutions(std::vector<Resolution> modes) {
    S().modes = std::move(modes);
}

Window::Request Window::TakeRequest() {
    // The reset also zeroes the size, so a later full-screen request keeps the window's size.
    Request r = S().request;
    S().request = {};
    return r;
}

}  // namespace qmx
