/*
 * Flips a panel on F3 and, while it is on, formats five lines of figures and queues them in the
 * overlay. The lines are written to fixed buffers and measured first, because the dark box behind
 * them must fit the widest one. The box is added before the letters.
 */
#include "platform/render/DebugOverlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Probes.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Overlay.h"
#include "platform/render/PixelFont.h"

namespace qmx {

bool DebugOverlay::visible = false;

void DebugOverlay::Update(const Engine& engine, const RenderFrame& frame) {
    if (Input::GetKeyDown(Key::F3)) visible = !visible;
    if (!visible) return;
    const float scale = 2.0f, line = (PixelFont::k_GlyphHeight + 3) * scale;
    char text[5][64];
    float ms = Time::smoothDeltaTime * 1000.0f;
    // A smoothed step of 0.0125 s reads as 12.5 ms and 80.0 FPS; a step of zero shows 0 instead of
    // dividing by it.
    std::snprintf(text[0], sizeof text[0], "FPS %.1f  %.1f MS", ms > 0 ? 1000.0f / ms : 0.0f, ms);
    std::snprintf(text[1], sizeof text[1], "FRAME %d  COMPONENTS %zu", Time::frameCount,
                  engine.ComponentCount());
    // The quad count is taken before the panel adds its own.
    std::snprintf(text[2], sizeof text[2], "DRAWS %zu  CAMERAS %zu  QUADS %zu", frame.items.size(),
                  frame.passes.size(), Overlay::Quads().size());
    std::snprintf(text[3], sizeof text[3], "STATE %.40s", Probes::Get("topState").c_str());
    const Scene* scene = engine.ActiveScene();
    std::snprintf(text[4], sizeof text[4], "SCENE %.40s", scene ? scene->Name().c_str() : "-");
    float width = 0.0f;
    for (auto& t : text) width = std::max(width, PixelFont::Measure(t, scale).x);
    glm::vec2 at{8, 8};
    Overlay::Rect(at, at + glm::vec2(width + 12, 5 * line + 8), {0, 0, 0, 0.75f});
    for (auto& t : text) {
        PixelFont::Draw(t, at + glm::vec2(6, 6), scale, {0.7f, 1.0f, 0.7f, 1.0f});
        at.y += line;
    }
}

}  // namespace qmx
