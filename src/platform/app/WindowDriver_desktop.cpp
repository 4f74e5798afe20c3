// The desktop window: GLFW with an OpenGL ES 3.0 context through EGL, frame pacing, resizing,
// full screen (F11, --fullscreen, Window requests), focus as application pause, close as quit.
// Input callbacks are the input module's (see Window::OnCreated); F11 is read through it.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/app/App.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/host/Window.h"
#include "platform/input/Input.h"

namespace qmx {
namespace {

double GlfwClock() {
    return glfwGetTime();
}

// F11 as each frame of the game sees it: a display frame may run several steps of the game,
// or none, so the key is read once per step rather than once per display frame.
class FullScreenKey : public EngineSystem {
public:
    void AfterUpdate() override {
        if (Input::GetKeyDown(Key::F11)) ++presses;
    }
    int presses = 0;
};

class DesktopWindowDriver : public FrameDriver {
public:
    bool Init(const AppOptions& options, Engine& engine) override {
        m_Engine = &engine;
        glfwSetErrorCallback(
            [](int, const char* text) { Log::Warning(std::string("GLFW: ") + text); });
        if (!glfwInit()) return false;
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        // Full screen stays up when focus moves to another window (the game pauses instead).
        glfwWindowHint(GLFW_AUTO_ICONIFY, GLFW_FALSE);
        m_WindowedSize[0] = options.width;
        m_WindowedSize[1] = options.height;
        m_Window = glfwCreateWindow(options.width, options.height, "Qmx Run", nullptr, nullptr);
        if (!m_Window) {
            glfwTerminate();
            return false;
        }
        glfwMakeContextCurrent(m_Window);
        glfwSwapInterval(0);  // we pace ourselves to the target frame rate
        ReadModes();
        glfwGetWindowPos(m_Window, &m_WindowedPos[0], &m_WindowedPos[1]);
        if (options.fullscreen) ApplyFullScreen(true);
        UpdateScreen();
        Time::SetRealtimeClock(&GlfwClock);
        Application::isFocused = true;
        Window::SetNative(m_Window);
        m_Last = glfwGetTime();
        m_FrameStart = m_Last;
        engine.AddSystem(&m_FullScreenKey);
        return true;
    }

    float BeginFrame() override {
        glfwPollEvents();
        if (glfwWindowShouldClose(m_Window)) {
            glfwSetWindowShouldClose(m_Window, GLFW_FALSE);
            Application::Quit();
        }
        // Read through the input module (the presses of the steps just run), so that scripted
        // input can toggle it too.
        if (m_FullScreenKey.presses % 2 == 1) ApplyFullScreen(!Screen::fullScreen);
        m_FullScreenKey.presses = 0;
        Window::Request r = Window::TakeRequest();
        if (r.pending) {
            if (r.width > 0 && r.height > 0) {
                m_WindowedSize[0] = r.width;
                m_WindowedSize[1] = r.height;
            }
            if (r.fullScreen != Screen::fullScreen) {
                ApplyFullScreen(r.fullScreen);
            } else if (!r.fullScreen && r.width > 0) {
                glfwSetWindowSize(m_Window, r.width, r.height);
            }
        }
        UpdateFocus();
        UpdateScreen();

        double now = glfwGetTime();
        m_FrameStart = now;
        float dt =
            m_First ? 1.0f / static_cast<float>(TargetRate()) : static_cast<float>(now - m_Last);
        m_First = false;
        m_Last = now;
        return dt;
    }

    void EndFrame() override {
        glfwSwapBuffers(m_Window);
        // Sleep most of the remaining frame time, then yield until it is over.
        double end = m_FrameStart + 1.0 / TargetRate();
        for (;;) {
            double left = end - glfwGetTime();
            if (left <= 0.0) break;
            if (left > 0.002)
                std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.001));
            else
                std::this_thread::yield();
        }
    }

    void Shutdown() override {
        if (m_Engine) m_Engine->RemoveSystem(&m_FullScreenKey);
        m_Engine = nullptr;
        if (!m_Window) return;
        Window::SetNative(nullptr);
        Time::SetRealtimeClock(nullptr);
        glfwDestroyWindow(m_Window);
        m_Window = nullptr;
        // No glfwTerminate: it unloads the EGL driver, whose own allocations then show as
        // leaks of unknown modules under the leak checker; process exit frees them anyway.
    }

    bool IsHeadless() const override { return false; }

private:
    static int TargetRate() { return Time::targetFrameRate > 0 ? Time::targetFrameRate : 30; }

    void ReadModes() {
        std::vector<Resolution> modes;
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
            int count = 0;
            const GLFWvidmode* list = glfwGetVideoModes(monitor, &count);
            for (int i = 0; i < count; ++i) {
                Resolution r{list[i].width, list[i].height};
                bool seen = std::any_of(modes.begin(), modes.end(), [&](const Resolution& m) {
                    return m.width == r.width && m.height == r.height;
                });
                if (!seen) modes.push_back(r);
            }
        }
        std::sort(modes.begin(), modes.end(), [](const Resolution& a, const Resolution& b) {
            return a.width * a.height < b.width * b.height;
        });
        Window::SetResolutions(std::move(modes));
    }

    void ApplyFullScreen(bool on) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        if (on && monitor) {
            if (!Screen::fullScreen)
                glfwGetWindowPos(m_Window, &m_WindowedPos[0], &m_WindowedPos[1]);
            const GLFWvidmode* mode = glfwGetVideoMode(monitor);
            glfwSetWindowMonitor(m_Window, monitor, 0, 0, mode->width, mode->height,
                                 mode->refreshRate);
            Screen::fullScreen = true;
        } else {
            glfwSetWindowMonitor(m_Window, nullptr, m_WindowedPos[0], m_WindowedPos[1],
                                 m_WindowedSize[0], m_WindowedSize[1], GLFW_DONT_CARE);
            Screen::fullScreen = false;
        }
    }

    void UpdateScreen() {
        int fw = 0, fh = 0, ww = 0, wh = 0;
        glfwGetFramebufferSize(m_Window, &fw, &fh);
        glfwGetWindowSize(m_Window, &ww, &wh);
        if (fw <= 0 || fh <= 0) return;  // minimised: keep the last size
        Screen::width = fw;
        Screen::height = fh;
        Screen::dpiScale = ww > 0 ? static_cast<float>(fw) / ww : 1.0f;
    }

    void UpdateFocus() {
        bool focused = glfwGetWindowAttrib(m_Window, GLFW_FOCUSED) == GLFW_TRUE;
        // Without a window manager (Xvfb) the window may never get focus: only a window that
        // had focus can lose it.
        if (focused) m_HadFocus = true;
        if (!m_HadFocus || focused == Application::isFocused) return;
        Application::isFocused = focused;
        m_Engine->BroadcastApplicationPause(!focused);
    }

    Engine* m_Engine = nullptr;
    FullScreenKey m_FullScreenKey;
    GLFWwindow* m_Window = nullptr;
    double m_Last = 0.0;
    double m_FrameStart = 0.0;
    bool m_First = true;
    bool m_HadFocus = false;
    int m_WindowedSize[2] = {1280, 720};
    int m_WindowedPos[2] = {0, 0};
};

App::Registrar s_WindowDriver([] {
    App::SetWindowDriver([] { return std::make_unique<DesktopWindowDriver>(); });
});

}  // namespace
}  // namespace qmx
