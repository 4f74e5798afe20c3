#pragma once
// The renderer as an engine system: each frame it builds the frame (cameras, renderers) and
// hands it with the overlay to its back end, then clears the overlay for the next frame.
// The app installs it in every mode: GL with a window, null headless (nothing is built or
// drawn, and no GL call is made). It also takes the --screenshot frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderQueue.h"

namespace qmx {

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    void Render() override;

    // Keeps the pixels of the last frame drawn (lastFrame >= 1: only that frame's, else every
    // frame's) for WriteScreenshot.
    void CaptureFrames(int lastFrame) {
        m_Capture = true;
        m_LastFrame = lastFrame;
    }
    bool IsCapturing() const { return m_Capture; }
    // Writes the kept frame as PNG; false (logged) when there is none or the file fails.
    bool WriteScreenshot(const std::string& path) const;

    RenderBackend& Backend() { return *m_Backend; }
    const RenderFrame& LastFrame() const { return m_Frame; }
    // The installed renderer (null before the app starts one).
    static RenderSystem* Current();

private:
    std::unique_ptr<RenderBackend> m_Backend;
    RenderQueue m_Queue;
    RenderFrame m_Frame;
    bool m_Capture = false;
    int m_LastFrame = -1;
    std::vector<uint8_t> m_Pixels;
    int m_PixelsWidth = 0, m_PixelsHeight = 0;
};

// Writes RGBA rows (top to bottom) as a PNG file.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace qmx
