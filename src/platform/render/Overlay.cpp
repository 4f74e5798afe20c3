#include "platform/render/Overlay.h"

#include "platform/core/Presentation.h"

namespace qmx {
namespace {
// Room for a busy screen's quads (a glyph each) up front: a frame whose text is longer than
// any before it does not ask the heap in the middle of a run.
constexpr size_t k_QuadRoom = 4096;
std::vector<OverlayQuad> g_Quads;
std::vector<glm::vec4> g_Clips;
}  // namespace

void Overlay::Clear() {
    g_Quads.clear();
    g_Clips.clear();
}

void Overlay::Add(const OverlayQuad& quad) {
    if (!Presentation::enabled()) return;  // nothing will draw it
    if (g_Quads.capacity() < k_QuadRoom) g_Quads.reserve(k_QuadRoom);
    OverlayQuad q = quad;
    if (!g_Clips.empty()) q.clip = g_Clips.back();
    g_Quads.push_back(q);
}

void Overlay::Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color, TextureId texture, glm::vec4 uv) {
    Add({min, max, uv, color, texture, {0, 0, -1, -1}});
}

void Overlay::PushClip(glm::vec4 clip) {
    if (!g_Clips.empty()) {
        const glm::vec4& o = g_Clips.back();
        if (o.z >= o.x)
            clip = {glm::max(clip.x, o.x), glm::max(clip.y, o.y), glm::min(clip.z, o.z),
                    glm::min(clip.w, o.w)};
    }
    g_Clips.push_back(clip);
}

void Overlay::PopClip() {
    if (!g_Clips.empty()) g_Clips.pop_back();
}

const std::vector<OverlayQuad>& Overlay::Quads() {
    return g_Quads;
}

}  // namespace qmx
