#pragma once
// Draws a mesh with a material at its entity's placement.
// Meshes: "box", "sphere", "cylinder", "cone", "plane" (10x10 on XZ), "quad" (1x1 on XY),
// "capsule", "wedge", or the name of a mesh asset.
#include <string>

#include "platform/data/ComponentType.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace qmx {

class MeshRenderer : public Renderer {
    QMX_COMPONENT(MeshRenderer)
    std::string mesh = "box";
    Material material;

    static void DeclareSettings(Settings<MeshRenderer>& s) {
        s.Field("mesh", &MeshRenderer::mesh)
            .Field("material", &MeshRenderer::material)
            .Field("visible", &MeshRenderer::visible);
    }
};

}  // namespace qmx
