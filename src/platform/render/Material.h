#pragma once
// What a mesh looks like: colour or texture, lit or unlit, and whether it takes part in the
// world bending ("_CurveStrength") and blinking ("_BlinkingValue") global values.
// The texture is sampled at uv * mainTextureScale + mainTextureOffset and repeats outside
// 0..1, so a material can tile its texture or scroll it by moving the offset.
#include <glm/glm.hpp>
#include <string>

#include "platform/data/FieldTable.h"

namespace qmx {

struct Material {
    glm::vec4 color{1.0f};
    std::string texture;  // content path of a PNG, or empty
    bool lit = true;
    bool curved = true;
    bool blinking = false;
    glm::vec4 emission{0.0f};  // added after lighting (glowing parts)
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec2 mainTextureScale{1.0f};
    // Only the inside faces are drawn: a slightly larger copy of a mesh with this shows as a
    // rim round it (an outline), never in front of it.
    bool backFaces = false;

    static void DeclareSettings(Settings<Material>& s) {
        s.Field("color", &Material::color)
            .Field("texture", &Material::texture)
            .Field("lit", &Material::lit)
            .Field("curved", &Material::curved)
            .Field("blinking", &Material::blinking)
            .Field("backFaces", &Material::backFaces)
            .Field("emission", &Material::emission)
            .Field("mainTextureOffset", &Material::mainTextureOffset)
            .Field("mainTextureScale", &Material::mainTextureScale);
    }
};

}  // namespace qmx
