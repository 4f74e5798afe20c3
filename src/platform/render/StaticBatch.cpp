/*
 * Bakes the meshes below a root into shared ones so that they draw in fewer calls. Combine first
 * walks the tree with Collect, which sorts the fitting renderers into groups by layer and look. It
 * then copies each group's vertices into root space and lets Emit hang the result under the root
 * as a new entity. A copied renderer is hidden, and its entity stays in the scene.
 */
#include "platform/render/StaticBatch.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <string>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace qmx {
namespace {

struct Part {
    MeshRenderer* renderer;
    glm::mat4 toRoot;
};

struct Group {
    const MeshRenderer* look;  // the first part's material and layer
    int layer;
    std::vector<Part> parts;
};

// The batch draws with the first part's material, so a field added to Material that affects
// drawing has to be compared here too, or the whole group takes that part's value.
bool SameLook(const Material& a, const Material& b) {
    return a.color == b.color && a.texture == b.texture && a.lit == b.lit && a.curved == b.curved &&
           a.blinking == b.blinking && a.emission == b.emission &&
           a.mainTextureOffset == b.mainTextureOffset && a.mainTextureScale == b.mainTextureScale;
}

// Nothing on the entity but renderers and colliders: nothing that could move or hide it.
bool Plain(const Entity& e) {
    for (const auto& c : e.Components())
        if (!dynamic_cast<const MeshRenderer*>(c.get()) && !dynamic_cast<const Collider*>(c.get()))
            return false;
    return true;
}

void Collect(Entity& e, const Entity* skip, const glm::mat4& rootInverse, std::vector<Group>& out) {
    // Returning here drops the whole subtree: a child of an animated or inactive entity is left
    // out even if it is plain itself.
    if (&e == skip || !e.ActiveSelf() || !Plain(e)) return;
    if (auto* r = e.GetComponent<MeshRenderer>(); r && r->Enabled() && r->visible) {
        int mesh = r->MeshIndex();
        bool opaque = r->material.color.a >= 0.999f;
        if (opaque && r->Texture() != 0) opaque = !r->TextureIsTranslucent();
        if (mesh >= 0 && mesh < Meshes::k_PrimitiveCount && opaque) {
            Group* g = nullptr;
            for (Group& candidate : out)
                if (candidate.layer == e.layer && SameLook(candidate.look->material, r->material))
                    g = &candidate;
            if (!g) {
                out.push_back({r, e.layer, {}});
                g = &out.back();
            }
            // Root space: with the root at z = 50 and a part at z = 55, both unrotated and
            // unscaled, the part's vertices move by 5 along z.
            g->parts.push_back({r, rootInverse * e.LocalToWorld()});
        }
    }
    for (Entity* child : e.Children()) Collect(*child, skip, rootInverse, out);
}

void Emit(Entity& root, const Group& g, MeshData& data, int& made) {
    if (data.indices.empty()) return;
    Entity* e = root.GetScene()->CreateEntity("StaticBatch", &root);
    e->layer = g.layer;
    auto* r = e->AddComponent<MeshRenderer>();
    r->material = g.look->material;
    r->UseOwnMesh(Meshes::Add(std::move(data)));
    // The move leaves data's contents unspecified; the reset makes the next batch count its
    // vertices from 0.
    data = MeshData{};
    ++made;
}

}  // namespace

int StaticBatch::Combine(Entity& root, const Entity* skip) {
    std::vector<Group> groups;
    const glm::mat4 inverse = glm::inverse(root.LocalToWorld());
    // Collecting ends before the first Emit, because Emit adds children to the root and would
    // change the list being walked.
    for (Entity* child : root.Children()) Collect(*child, skip, inverse, groups);
    int merged = 0, made = 0;
    for (const Group& g : groups) {
        if (g.parts.size() < 2) continue;  // nothing to save
        MeshData data;
        data.name = "static batch";
        for (const Part& p : g.parts) {
            const MeshData& src = Meshes::Get(p.renderer->MeshIndex());
            // 16-bit indices: a batch that would grow past them is closed and another begun.
            if (data.vertices.size() + src.vertices.size() > 65535) Emit(root, g, data, made);
            const auto base = static_cast<uint16_t>(data.vertices.size());
            // The inverse transpose keeps normals perpendicular to their surfaces under uneven
            // scale; it changes their length, hence the division below.
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(p.toRoot));
            for (const Vertex& v : src.vertices) {
                glm::vec3 n = normal * v.normal;
                float len = glm::length(n);
                data.vertices.push_back({glm::vec3(p.toRoot * glm::vec4(v.position, 1.0f)),
                                         len > 0.0f ? n / len : n, v.uv});
            }
            // A mirroring placement turns the triangles inside out: wind them back.
            const bool mirrored = glm::determinant(glm::mat3(p.toRoot)) < 0.0f;
            // With base 24, the triangle 0, 1, 2 becomes 24, 25, 26, or 24, 26, 25 when mirrored.
            for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
                data.indices.push_back(static_cast<uint16_t>(base + src.indices[i]));
                data.indices.push_back(
                    static_cast<uint16_t>(base + src.indices[mirrored ? i + 2 : i + 1]));
                data.indices.push_back(
                    static_cast<uint16_t>(base + src.indices[mirrored ? i + 1 : i + 2]));
            }
            // Collect passes over hidden renderers, so a second Combine does not merge this part
            // again.
            p.renderer->visible = false;
            ++merged;
        }
        Emit(root, g, data, made);
    }
    return merged;
}

}  // namespace qmx
