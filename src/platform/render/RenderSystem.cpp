/*
 * Ties the renderer to the app's life: a static registrar adds the start and stop hooks, and the
 * installed system lives in one file-wide pointer that they fill and empty. In between, Render
 * builds a frame, draws it and, when capturing, copies its pixels into memory. The PNG is written
 * from that copy at stop, after the window's closing callback has released the back end.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Probes.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/host/AppHooks.h"
#include "platform/host/Window.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Overlay.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace qmx {
namespace {

std::unique_ptr<RenderSystem> s_System;
Engine* s_Engine = nullptr;

void Install(Engine& engine, const AppOptions& options) {
    std::unique_ptr<RenderBackend> backend;
    // A window driver (GLFW on the desktop, the browser's canvas) leaves its GL context current;
    // headless there is none and no GL call is ever made.
    if (Window::HasContext()) backend = CreateGLBackend();
    // Also covers a null result from CreateGLBackend, so Render has a back end to call in either
    // mode.
    if (!backend) backend = std::make_unique<NullRenderBackend>();
    s_System = std::make_unique<RenderSystem>(std::move(backend));
    s_Engine = &engine;
    engine.AddSystem(s_System.get());
    // The last frame's cost, for the browser test and benchmarks.
    Probes::Set("renderStats", [] {
        if (!s_System) return std::string();
        const RenderStats& st = s_System->Backend().Stats();
        return "{\"drawCalls\":" + std::to_string(st.drawCalls) +
               ",\"indices\":" + std::to_string(st.indices) +
               ",\"textureUploadBytes\":" + std::to_string(st.textureUploadBytes) +
               ",\"worldPixels\":" + std::to_string(st.worldPixels) +
               ",\"screenPixels\":" + std::to_string(st.screenPixels) + "}";
    });
    if (!options.screenshotFile.empty()) {
        if (s_System->Backend().Draws())
            s_System->CaptureFrames(options.frames);
        else
            Log::Warning("--screenshot: nothing is drawn without a window; no file is written");
    }
}

void Uninstall() {
    if (!s_System) return;
    Probes::Remove("renderStats");
    const std::string& shot = AppHooks::Options().screenshotFile;
    // The GL back end went with the window; the kept pixels are still here.
    if (!shot.empty() && s_System->IsCapturing()) s_System->WriteScreenshot(shot);
    // The engine was given a raw pointer, so the system is taken out before reset destroys it.
    if (s_Engine) s_Engine->RemoveSystem(s_System.get());
    s_System.reset();
    s_Engine = nullptr;
}

AppHooks::Registrar s_Registrar([] {
    AppHooks::AddStartHook(Install);
    AppHooks::AddStopHook(Uninstall);
    // GL objects can only be freed while their context lives, so the back end lets go here; the
    // system itself stays until Uninstall.
    Window::OnClosing([] {
        if (s_System) s_System->Backend().Release();
    });
});

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : m_Backend(std::move(backend)) {}

RenderSystem* RenderSystem::Current() {
    return s_System.get();
}

void RenderSystem::Render() {
    if (m_Backend->Draws()) {
        // Called before Build, so the frame it is handed is still the previous one.
        DebugOverlay::Update(Engine::Current(), m_Frame);
        m_Queue.Build(Engine::Current(), Screen::width, Screen::height, m_Frame);
        m_Backend->Draw(m_Frame, Overlay::Quads());
        // With a last frame of 300, reading back starts at frame 300, or sooner once a quit is
        // requested; below 1, each frame overwrites the one before.
        bool wanted =
            m_LastFrame < 1 || Time::frameCount >= m_LastFrame || Application::IsQuitRequested();
        if (m_Capture && wanted) m_Backend->ReadPixels(m_Pixels, m_PixelsWidth, m_PixelsHeight);
    }
    // Cleared even when nothing draws, or quads added under the null back end would pile up.
    Overlay::Clear();
}

bool RenderSystem::WriteScreenshot(const std::string& path) const {
    if (m_Pixels.empty()) {
        Log::Error("--screenshot: no frame was drawn; " + path + " is not written");
        return false;
    }
    if (!WritePng(path, m_PixelsWidth, m_PixelsHeight, m_Pixels)) {
        Log::Error("--screenshot: cannot write " + path);
        return false;
    }
    Log::Info("Screenshot written: " + path);
    return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The byte count is worked out in size_t rather than int; a 2x2 image needs 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace qmx
