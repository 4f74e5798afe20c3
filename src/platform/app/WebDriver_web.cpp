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
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderScaleGovernor.h"

namespace qmx {
namespace {

constexpr const char* k_Canvas = "#canvas";
// A frame after the tab was hidden (or the phone slept) would otherwise be seconds long.
constexpr float k_MaxFrameTime = 0.25f;
// The world is drawn at up to this many pixels a CSS pixel (a phone at 3x has 3 million
// pixels; at 2 it is sharp enough under a UI drawn at full size), and at no fewer than 1.
float s_WorldPixelsPerCss = 2.0f;
float s_LeastWorldPixelsPerCss = 1.0f;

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
        Window::SetResolutionsApply(false);
        s_Driver = this;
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
        // The world's share of the screen: lower while frames run long (a frame of seconds
        // counts as a clamped one: after a hidden tab the clock starts again, see OnVisibility).
        float ratio = Screen::dpiScale > 0 ? Screen::dpiScale : 1.0f;
        m_WorldScale.SetRange(std::min(1.0f, s_LeastWorldPixelsPerCss / ratio),
                              std::min(1.0f, s_WorldPixelsPerCss / ratio));
        float budget =
            1.0f / static_cast<float>(Time::targetFrameRate > 0 ? Time::targetFrameRate : 60);
        QualitySettings::deviceScale =
            m_First ? m_WorldScale.scale()
                    : m_WorldScale.Frame(std::min(dt, k_MaxFrameTime), budget);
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
        s_Driver = nullptr;
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
        Time::SetRealtimeClock(nullptr);
        Window::SetContext(false);
        if (m_Context > 0) emscripten_webgl_destroy_context(m_Context);
        m_Context = 0;
    }

    bool IsHeadless() const override { return false; }

    // The page went away or out of sight: paused now, so what must be kept is saved before
    // the handler returns (a reload or a closed tab gives no later frame).
    void SetFocused(bool focused) {
        if (focused == Application::isFocused) return;
        Application::isFocused = focused;
        m_Engine->BroadcastApplicationPause(!focused);
        // The hidden time is not a frame.
        m_Last = BrowserClock();
    }
    static WebFrameDriver* s_Driver;

private:
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        static_cast<WebFrameDriver*>(self)->SetFocused(!e->hidden);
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
    RenderScaleGovernor m_WorldScale;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_Context = 0;
    double m_Last = 0.0;
    bool m_First = true;
    bool m_ShownFirstFrame = false;
};

WebFrameDriver* WebFrameDriver::s_Driver = nullptr;

App::Registrar s_WebDriver([] {
    App::SetWindowDriver([] { return std::make_unique<WebFrameDriver>(); });
});

}  // namespace
}  // namespace qmx

// The page is hidden or going (visibilitychange, pagehide): the game pauses at once, as it
// would on the next frame's visibility callback, which may never come.
extern "C" EMSCRIPTEN_KEEPALIVE void qmx_page_hidden() {
    if (qmx::WebFrameDriver* d = qmx::WebFrameDriver::s_Driver) d->SetFocused(false);
}

// Measuring: the fewest and the most world pixels a CSS pixel may have (1 and 2 by default;
// 3 and 3 draw a phone's world at its full resolution). Clamped to 0.5..4.
extern "C" EMSCRIPTEN_KEEPALIVE void qmx_world_pixels_per_css(double least, double most) {
    qmx::s_WorldPixelsPerCss = static_cast<float>(std::clamp(most, 0.5, 4.0));
    qmx::s_LeastWorldPixelsPerCss =
        std::min(qmx::s_WorldPixelsPerCss, static_cast<float>(std::clamp(least, 0.5, 4.0)));
}
