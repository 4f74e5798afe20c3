#pragma once
// What draws a built frame: the GL back end with a window, the null one headless.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Overlay.h"
#include "platform/render/RenderQueue.h"

namespace qmx {

// What the last frame cost the GPU side: draw calls, indices drawn, texture bytes sent.
struct RenderStats {
    int drawCalls = 0;
    long long indices = 0;
    long long textureUploadBytes = 0;
    long long worldPixels = 0;   // the world's target (smaller than the screen when scaled)
    long long screenPixels = 0;  // the screen's, where the UI is drawn
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // False: nothing is drawn, so the frame need not be built at all.
    virtual bool Draws() const = 0;
    virtual void Draw(const RenderFrame& frame, const std::vector<OverlayQuad>& overlay) {}
    // Reads the frame just drawn (before it is presented): RGBA rows top to bottom.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) { return false; }
    // The GL context is about to go: free what lives in it, draw nothing afterwards.
    virtual void Release() {}
    // The last Draw's figures (all 0 for a back end that draws nothing).
    const RenderStats& Stats() const { return m_Stats; }

protected:
    RenderStats m_Stats;
};

class NullRenderBackend : public RenderBackend {
public:
    bool Draws() const override { return false; }
};

// The OpenGL ES 3.0 back end for the current context; null when it cannot start (logged).
std::unique_ptr<RenderBackend> CreateGLBackend();

}  // namespace qmx
