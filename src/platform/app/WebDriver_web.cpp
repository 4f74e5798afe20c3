// The browser's frame driver: a WebGL 2 context on the page's #canvas, whose drawing buffer the
// page keeps at its CSS size x devicePixelRatio (Screen follows it every frame), page
// visibility as application pause, and frame time from the browser clock. The browser presents
// when the frame returns; pacing is requestAnimationFrame's.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/app/App.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/host/Window.h"

namespace qmx {
namespace {

constexpr const char* k_Canvas = "#canvas";
// A frame after the tab was hidden (or the phone slept) would otherwise be seconds long.
constexpr float k_MaxFrameTime = 0.25f;

double BrowserClock() {
    return emscripten_get_now() / 1000.0;
}

class WebFrameDriver : public FrameDriver {
public:
    bool Init(const AppOptions&, Engine& engine) override {
        m_Engine = &engine;
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.majorVersion = 2;
        attrs.minorVersion = 0;
        attrs.alpha = EM_FALSE;
        attrs.depth = EM_TRUE;
        attrs.stencil = EM_FALSE;
        attrs.antialias = EM_TRUE;
        // The renderer reads pixels before the frame is presented; keeping the buffer costs.
        attrs.preserveDrawingBuffer = EM_FALSE;
        m_Context = emscripten_webgl_create_context(k_Canvas, &attrs);
        if (m_Context <= 0) {
            Log::Error("WebGL 2 is not available in this browser");
            return false;
        }
        emscripten_webgl_make_context_current(m_Context);
        Window::SetContext(true);
        UpdateScreen();
        Time::SetRealtimeClock(&BrowserClock);
        emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebFrameDriver::OnVisibility);
        EmscriptenVisibilityChangeEvent v;
        if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS)
            Application::isFocused = !v.hidden;
        m_Last = BrowserClock();
        return true;
    }

    float BeginFrame() override {
        UpdateScreen();
        double now = BrowserClock();
        float dt = m_First ? 1.0f / 30.0f : static_cast<float>(now - m_Last);
        m_First = false;
        m_Last = now;
        return std::clamp(dt, 0.0f, k_MaxFrameTime);
    }

    void EndFrame() override {
        if (m_ShownFirstFrame) return;
        m_ShownFirstFrame = true;
        EM_ASM({
            if (Module['onFirstFrame']) Module['onFirstFrame']();
        });
    }

    void Shutdown() override {
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
        Time::SetRealtimeClock(nullptr);
        Window::SetContext(false);
        if (m_Context > 0) emscripten_webgl_destroy_context(m_Context);
        m_Context = 0;
    }

    bool IsHeadless() const override { return false; }

private:
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto* d = static_cast<WebFrameDriver*>(self);
        bool focused = !e->hidden;
        if (focused == Application::isFocused) return EM_FALSE;
        Application::isFocused = focused;
        d->m_Engine->BroadcastApplicationPause(!focused);
        // The hidden time is not a frame.
        d->m_Last = BrowserClock();
        return EM_FALSE;
    }

    void UpdateScreen() {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(k_Canvas, &w, &h);
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(k_Canvas, &cssW, &cssH);
        double ratio = emscripten_get_device_pixel_ratio();
        // The page resizes the buffer on resize events; catch changes it missed (zoom).
        int want = static_cast<int>(cssW * ratio + 0.5),
            wantH = static_cast<int>(cssH * ratio + 0.5);
        if (want > 0 && wantH > 0 && (want != w || wantH != h)) {
            emscripten_set_canvas_element_size(k_Canvas, want, wantH);
            w = want;
            h = wantH;
        }
        if (w <= 0 || h <= 0) return;
        Screen::width = w;
        Screen::height = h;
        Screen::dpiScale = static_cast<float>(ratio > 0 ? ratio : 1.0);
        Screen::fullScreen = EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; }) != 0;
        // The page's env(safe-area-inset-*) (viewport-fit=cover), CSS -> window pixels.
        static float insets[4];
        EM_ASM(
            {
                // (No commas inside brackets here: the macro would split there.)
                var v = Module['qmxSafeInsets'] ? Module['qmxSafeInsets']() : null;
                for (var i = 0; i < 4; i++) HEAPF32[($0 >> 2) + i] = v ? v[i] * $1 : 0;
            },
            insets, ratio);
        Screen::safeInsets = {insets[0], insets[1], insets[2], insets[3]};
    }

    Engine* m_Engine = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_Context = 0;
    double m_Last = 0.0;
    bool m_First = true;
    bool m_ShownFirstFrame = false;
};

App::Registrar s_WebDriver([] {
    App::SetWindowDriver([] { return std::make_unique<WebFrameDriver>(); });
});

}  // namespace
}  // namespace qmx
