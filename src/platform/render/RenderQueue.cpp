#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx {
namespace {

bool Sees(const Camera* camera, const Entity* e) {
    return (camera->cullingMask >> (static_cast<unsigned>(e->layer) & 31u)) & 1u;
}

float AheadOf(const glm::mat4& view, const glm::mat4& model) {
    return -(view * model[3]).z;
}

// What a camera's pass can show of a mesh, tested on the mesh's bounding sphere in view space.
// Nothing wholly behind the near plane, past the far plane, past the fog's end (fully fogged, a
// mesh is the fog's colour, the sky's own at the horizon) or beside the view is drawn. The world's
// curve bends vertices only up and down in view space, so tests on view x and z alone (the side
// planes of a camera's frustum have no y in view space) hold for the curved world too; the top
// and bottom of the view are not tested for that reason.
// Round meshes smaller than this radius on screen are drawn from their coarse version: 12 sides
// on a circle of 24 pixels across still read as round.
constexpr float k_CoarseBelowPixels = 12.0f;

struct Sight {
    bool tests = false;  // perspective cameras only
    float nearest = 0.0f;
    float farthest = 0.0f;
    float sideCos = 1.0f;  // the side planes' normals (cos, 0, sin) in view space
    float sideSin = 0.0f;
    float pixelsAtOne = 0.0f;  // pixels a unit covers one unit ahead

    Sight(const CameraPass& pass, const FrameLighting& look) {
        const Camera* cam = pass.camera;
        if (cam->orthographic || pass.projection[0][0] <= 0.0f) return;
        tests = true;
        nearest = cam->nearClip;
        farthest = cam->farClip;
        if (look.fog && look.fogEnd > look.fogStart) farthest = std::min(farthest, look.fogEnd);
        // Half the horizontal field of view, a, from the projection: tan a = 1 / P[0][0].
        const float tanHalf = 1.0f / pass.projection[0][0];
        sideCos = 1.0f / std::sqrt(1.0f + tanHalf * tanHalf);
        sideSin = tanHalf * sideCos;
        pixelsAtOne = pass.projection[1][1] * 0.5f * static_cast<float>(pass.viewport.w);
    }

    // Whether any of the sphere can be seen; `pixels` is then its radius on screen (a large
    // figure when it reaches the near plane, or when the camera is not tested).
    bool Sees(const glm::mat4& view, const glm::mat4& model, glm::vec4 bounds,
              float& pixels) const {
        pixels = 1e9f;
        if (!tests) return true;
        const glm::vec3 c = glm::vec3(view * model * glm::vec4(glm::vec3(bounds), 1.0f));
        const float scale =
            std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
        const float r = bounds.w * scale;
        const float ahead = -c.z;
        if (ahead + r < nearest || ahead - r > farthest) return false;
        // Signed distances outside the right and left planes.
        if (c.x * sideCos - ahead * sideSin > r || -c.x * sideCos - ahead * sideSin > r)
            return false;
        if (ahead - r > nearest) pixels = r * pixelsAtOne / ahead;
        return true;
    }
};

}  // namespace

void RenderQueue::GatherLighting(FrameLighting& out) {
    if (m_CurveId < 0) {
        m_CurveId = RenderSettings::GlobalId("_CurveStrength");
        m_BlinkId = RenderSettings::GlobalId("_BlinkingValue");
    }
    out.ambient = glm::vec3(RenderSettings::ambientLight);
    out.skyTop = glm::vec3(RenderSettings::skyTop);
    out.skyBottom = glm::vec3(RenderSettings::skyBottom);
    out.fog = RenderSettings::fog;
    out.fogColor = glm::vec3(RenderSettings::fogColor);
    out.fogStart = RenderSettings::fogStartDistance;
    out.fogEnd = RenderSettings::fogEndDistance;
    const Light* light = Light::Main();
    out.lightDirection =
        light ? glm::normalize(light->GetEntity()->Forward()) : glm::vec3(0.0f, -1.0f, 0.0f);
    out.lightColor = light ? glm::vec3(light->color) * light->intensity : glm::vec3(0.0f);
    out.curveStrength = RenderSettings::GetGlobalFloat(m_CurveId) * RenderSettings::k_CurveScale;
    out.blinking = RenderSettings::GetGlobalFloat(m_BlinkId);
}

void RenderQueue::Build(const Engine& engine, int width, int height, RenderFrame& out) {
    out.width = width;
    out.height = height;
    GatherLighting(out.lighting);
    out.passes.clear();
    out.items.clear();
    out.order.clear();
    m_Cameras.clear();
    m_Meshes.clear();
    m_Sprites.clear();
    engine.FindObjectsOfType(m_Cameras);
    engine.FindObjectsOfType(m_Meshes);
    engine.FindObjectsOfType(m_Sprites);
    // Insertion sort keeps equal depths in creation order and allocates nothing.
    for (size_t i = 1; i < m_Cameras.size(); ++i)
        for (size_t j = i; j > 0 && m_Cameras[j]->depth < m_Cameras[j - 1]->depth; --j)
            std::swap(m_Cameras[j], m_Cameras[j - 1]);

    for (Camera* cam : m_Cameras) {
        CameraPass pass;
        pass.camera = cam;
        glm::vec4 vp = glm::clamp(cam->viewport, glm::vec4(0.0f), glm::vec4(1.0f));
        int x0 = static_cast<int>(std::lround(vp.x * width));
        int y0 = static_cast<int>(std::lround(vp.y * height));
        int x1 = static_cast<int>(std::lround(std::min(vp.x + vp.z, 1.0f) * width));
        int y1 = static_cast<int>(std::lround(std::min(vp.y + vp.w, 1.0f) * height));
        pass.viewport = {x0, y0, x1 - x0, y1 - y0};
        if (pass.viewport.z <= 0 || pass.viewport.w <= 0) continue;
        pass.view = cam->View();
        pass.projection = cam->Projection(static_cast<float>(pass.viewport.z) / pass.viewport.w);
        pass.first = static_cast<uint32_t>(out.order.size());

        size_t begin = out.items.size();
        AddMeshes(pass, out);
        AddSprites(pass, out);
        for (size_t i = begin; i < out.items.size(); ++i)
            out.order.push_back(static_cast<uint32_t>(i));

        const auto& items = out.items;
        auto first = out.order.begin() + pass.first;
        auto opaqueEnd = std::partition(first, out.order.end(),
                                        [&](uint32_t i) { return !items[i].transparent; });
        std::sort(first, opaqueEnd, [&](uint32_t a, uint32_t b) {
            const DrawItem& x = items[a];
            const DrawItem& y = items[b];
            if (x.texture != y.texture) return x.texture < y.texture;
            if (x.mesh != y.mesh) return x.mesh < y.mesh;
            // Same colour next to each other: the back end draws such a run in one call.
            for (int c = 0; c < 4; ++c)
                if (x.color[c] != y.color[c]) return x.color[c] < y.color[c];
            return x.sequence < y.sequence;
        });
        std::sort(opaqueEnd, out.order.end(), [&](uint32_t a, uint32_t b) {
            const DrawItem& x = items[a];
            const DrawItem& y = items[b];
            if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
            if (x.viewDepth != y.viewDepth) return x.viewDepth > y.viewDepth;
            return x.sequence < y.sequence;
        });
        pass.count = static_cast<uint32_t>(out.order.size()) - pass.first;
        pass.opaqueCount = static_cast<uint32_t>(opaqueEnd - first);
        out.passes.push_back(pass);
    }
}

void RenderQueue::AddMeshes(const CameraPass& pass, RenderFrame& out) {
    const Sight sight(pass, out.lighting);
    uint32_t seq = 0;
    for (MeshRenderer* r : m_Meshes) {
        ++seq;
        Entity* e = r->GetEntity();
        if (!r->visible || !Sees(pass.camera, e)) continue;
        int mesh = r->MeshIndex();
        if (mesh < 0) continue;
        const glm::mat4& model = e->LocalToWorld();
        float pixels = 0.0f;
        if (!sight.Sees(pass.view, model, Meshes::Bounds(mesh), pixels)) continue;
        if (pixels < k_CoarseBelowPixels)
            if (int coarse = Meshes::Coarse(mesh); coarse >= 0) mesh = coarse;
        DrawItem item;
        item.model = model;
        item.material = &r->material;
        item.color = r->material.color;
        item.texture = r->Texture();
        const glm::vec2 off = r->material.mainTextureOffset;
        item.uvRect = {off, off + r->material.mainTextureScale};
        item.mesh = mesh;
        item.viewDepth = AheadOf(pass.view, item.model);
        item.sequence = seq;
        item.transparent = r->material.color.a < 0.999f || r->TextureIsTranslucent();
        out.items.push_back(item);
    }
}

void RenderQueue::AddSprites(const CameraPass& pass, RenderFrame& out) {
    uint32_t seq = 0;
    static const int quad = Meshes::Find("quad");
    for (SpriteRenderer* r : m_Sprites) {
        ++seq;
        Entity* e = r->GetEntity();
        if (!r->visible || r->color.a <= 0.0f || !Sees(pass.camera, e)) continue;
        TextureId tex = r->Texture();
        const Image* img = Textures::Get(tex);
        if (!img || img->width <= 0 || img->height <= 0) continue;
        glm::vec4 cell =
            r->rect.z > 0 && r->rect.w > 0 ? r->rect : glm::vec4(0, 0, img->width, img->height);
        float ppu = r->pixelsPerUnit > 0 ? r->pixelsPerUnit : 1.0f;
        DrawItem item;
        item.model = glm::scale(e->LocalToWorld(), {cell.z / ppu, cell.w / ppu, 1.0f});
        item.color = r->color;
        float u0 = cell.x / img->width, v0 = cell.y / img->height;
        float u1 = (cell.x + cell.z) / img->width, v1 = (cell.y + cell.w) / img->height;
        item.uvRect = r->flipX ? glm::vec4(u1, v0, u0, v1) : glm::vec4(u0, v0, u1, v1);
        item.texture = tex;
        item.mesh = quad;
        item.sortingOrder = r->sortingOrder;
        item.viewDepth = AheadOf(pass.view, item.model);
        item.sequence = seq + 0x100000u;  // after meshes of the same order
        item.transparent = true;
        out.items.push_back(item);
    }
}

}  // namespace qmx
