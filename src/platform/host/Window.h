#pragma once
// The game window as other platform modules see it: the native GLFW handle (input installs its
// own key, mouse, cursor, scroll, char and touch callbacks on it), full-screen and resolution
// requests that the window driver applies at the next frame start, and the monitor's modes.
// Headless there is no window: Native() is null and requests only update Screen.
#include <functional>
#include <vector>

struct GLFWwindow;

namespace qmx {

struct Resolution {
    int width = 0;
    int height = 0;
};

class Window {
public:
    // The native window, or null (headless, before the driver's Init, after Shutdown).
    static GLFWwindow* Native();
    // Calls fn with the window once it is created, or at once when it already exists.
    // The window driver itself installs no input callbacks.
    using CreatedHandler = std::function<void(GLFWwindow*)>;
    static void OnCreated(CreatedHandler fn);
    // Whether a GL context is current: the GLFW window's, or in the browser the page canvas's
    // WebGL 2 context (there is no GLFW window there).
    static bool HasContext();
    // Called just before the window and its GL context go (release GPU objects here).
    static void OnClosing(std::function<void()> fn);

    // Requests, applied by the driver at the next frame start.
    static void SetFullScreen(bool fullScreen);
    static void SetResolution(int width, int height, bool fullScreen);
    // The monitor's video modes, smallest first (headless: the current screen size).
    static const std::vector<Resolution>& Resolutions();
    // Whether a resolution can be chosen at all: not in the browser, where the page sizes the
    // canvas (and full screen is the page's, asked for inside the player's gesture).
    static bool ResolutionsApply();

    // --- driver side
    static void SetNative(GLFWwindow* window);
    // A context without a GLFW window (the browser); false runs the closing handlers.
    static void SetContext(bool current);
    static void SetResolutions(std::vector<Resolution> modes);
    static void SetResolutionsApply(bool apply);
    struct Request {
        bool pending = false;
        bool fullScreen = false;
        int width = 0;  // 0: keep the size
        int height = 0;
    };
    // The pending request, cleared by the call.
    static Request TakeRequest();
};

}  // namespace qmx
