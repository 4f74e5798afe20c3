#pragma once
// The CPU half of drawing a frame: which cameras draw, in what order, and which renderers each
// sees, sorted for the back end. Opaque meshes are grouped by texture, mesh and colour (few state
// changes, and runs of the same look the back end draws instanced); transparent meshes and
// sprites follow by sortingOrder, then far to near.
// Buffers are kept between frames, so a steady frame allocates nothing.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace qmx {

class Engine;
struct Material;
class MeshRenderer;
class SpriteRenderer;

struct DrawItem {
    glm::mat4 model{1.0f};
    const Material* material = nullptr;  // null for sprites (unlit, tinted by `color`)
    glm::vec4 color{1.0f};
    glm::vec4 uvRect{0, 0, 1, 1};  // u0, v0, u1, v1
    TextureId texture = 0;
    int mesh = 0;  // primitive index (see Meshes)
    int sortingOrder = 0;
    float viewDepth = 0.0f;  // distance ahead of the camera
    uint32_t sequence = 0;   // creation order, the last tie-break
    bool transparent = false;
};

struct CameraPass {
    const Camera* camera = nullptr;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::ivec4 viewport{0};  // pixels: x, y from the bottom, width, height
    uint32_t first = 0;      // range in RenderFrame::order
    uint32_t count = 0;
    uint32_t opaqueCount = 0;  // the first opaqueCount of the range are opaque
};

// The scene's look for this frame, copied from the render settings and the main light when the
// frame is built, so that a back end draws from the frame alone and reads no globals.
struct FrameLighting {
    glm::vec3 ambient{0.0f};
    glm::vec3 skyTop{0.0f};
    glm::vec3 skyBottom{0.0f};
    bool fog = false;
    glm::vec3 fogColor{0.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // where the main light shines to
    glm::vec3 lightColor{0.0f};                   // colour times intensity; black with no light
    float curveStrength = 0.0f;                   // "_CurveStrength" times the curve scale
    float blinking = 0.0f;                        // "_BlinkingValue"
};

struct RenderFrame {
    int width = 0;
    int height = 0;
    FrameLighting lighting;
    std::vector<CameraPass> passes;  // ascending camera depth
    std::vector<DrawItem> items;
    std::vector<uint32_t> order;  // indices into items, pass by pass, in draw order
};

class RenderQueue {
public:
    void Build(const Engine& engine, int width, int height, RenderFrame& out);

private:
    void GatherLighting(FrameLighting& out);
    void AddMeshes(const CameraPass& pass, RenderFrame& out);
    void AddSprites(const CameraPass& pass, RenderFrame& out);
    std::vector<Camera*> m_Cameras;
    std::vector<MeshRenderer*> m_Meshes;
    std::vector<SpriteRenderer*> m_Sprites;
    int m_CurveId = -1, m_BlinkId = -1;  // shader globals, resolved once
};

}  // namespace qmx
