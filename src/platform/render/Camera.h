#pragma once
// A camera looks along its entity's +Z. Cameras draw in ascending depth; each draws the
// renderers whose layer is in its culling mask.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/data/ComponentType.h"

namespace qmx {

enum class CameraClear { Sky, Color, Depth, Nothing };
template <>
struct EnumNames<CameraClear> {
    static constexpr const char* const names[] = {"sky", "color", "depth", "nothing"};
    static constexpr int count = 4;
};

class Camera : public Component {
    QMX_COMPONENT(Camera)
    float fieldOfView = 60.0f;  // vertical, degrees
    // On narrow (portrait) screens the vertical angle opens up so that at least this much is
    // seen across; 0 keeps fieldOfView on every screen.
    float minHorizontalFieldOfView = 0.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half height in world units
    uint32_t cullingMask = 0xFFFFFFFFu;
    int depth = 0;
    CameraClear clear = CameraClear::Sky;
    glm::vec4 backgroundColor{0.2f, 0.3f, 0.5f, 1.0f};
    glm::vec4 viewport{0, 0, 1, 1};  // normalised x, y, w, h

    glm::mat4 Projection(float aspect) const;
    // The vertical angle used on a screen of this aspect (width / height), degrees.
    float VerticalFieldOfView(float aspect) const;
    glm::mat4 View() const;
    // The camera with the lowest depth among those tagged "MainCamera", else the first.
    static Camera* Main();

    static void DeclareSettings(Settings<Camera>& s);
};

}  // namespace qmx
