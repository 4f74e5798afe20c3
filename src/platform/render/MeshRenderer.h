#pragma once
// Draws a mesh with a material at its entity's placement.
// Meshes: "box", "sphere", "cylinder", "cone", "plane" (10x10 on XZ), "quad" (1x1 on XY),
// "capsule", "wedge" (sizes in Mesh.h). Mesh assets are not supported yet: another name draws
// nothing and logs one warning.
#include <string>

#include "platform/data/ComponentType.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace qmx {

class MeshRenderer : public Renderer {
    QMX_COMPONENT(MeshRenderer)
    std::string mesh = "box";
    Material material;

    // Primitive index of `mesh` (-1 and one warning for an unknown name), resolved on change.
    int MeshIndex();
    // The material's texture, loaded on first use (0: none).
    TextureId Texture();
    // Whether the texture has partly transparent pixels (then the mesh is drawn blended).
    bool TextureIsTranslucent() const { return m_Translucent; }
    // Draws a mesh made at run time (Meshes::Add), freed with this renderer.
    void UseOwnMesh(int index);
    void OnDestroy() override;

    static void DeclareSettings(Settings<MeshRenderer>& s) {
        s.Field("mesh", &MeshRenderer::mesh)
            .Field("material", &MeshRenderer::material)
            .Field("visible", &MeshRenderer::visible);
    }

private:
    int m_MeshIndex = -1;
    std::string m_ResolvedMesh = "\x01";  // never a real name: resolve on first use
    TextureId m_Texture = 0;
    std::string m_LoadedTexture;
    bool m_Translucent = false;
    int m_OwnMesh = -1;
};

}  // namespace qmx
