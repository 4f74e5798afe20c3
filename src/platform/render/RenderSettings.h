#pragma once
// Scene-wide look: ambient light, linear fog, sky, and global shader values by name
// ("_CurveStrength" bends the world, "_BlinkingValue" makes blinking materials flash).
// The bend: a `curved` material's geometry drops k_CurveScale x strength x d^2 units at d
// units ahead of the camera (view space), so the default 0.01 drops 10 units at 100 ahead.
// Blinking: a `blinking` material flashes towards white by "_BlinkingValue" (0..1).
// A RenderSettingsSource component in a scene applies its values when it becomes active.
#include <glm/glm.hpp>
#include <string>

#include "platform/data/ComponentMacro.h"

namespace qmx {

class RenderSettings {
public:
    static constexpr float k_CurveScale = 0.1f;
    static glm::vec4 ambientLight;
    static bool fog;
    static glm::vec4 fogColor;
    static float fogStartDistance;
    static float fogEndDistance;
    static glm::vec4 skyTop;     // sky gradient, top of the screen
    static glm::vec4 skyBottom;  // towards the horizon
    static void Reset();

    static void SetGlobalFloat(const std::string& name, float value);
    static float GetGlobalFloat(const std::string& name);
    // Resolve a name once, then set and get by id (no string work per frame).
    static int GlobalId(const std::string& name);
    static void SetGlobalFloat(int id, float value);
    static float GetGlobalFloat(int id);
};

class RenderSettingsSource : public Component {
    QMX_COMPONENT(RenderSettingsSource)
    glm::vec4 ambientLight{0.4f, 0.4f, 0.45f, 1.0f};
    bool fog = true;
    glm::vec4 fogColor{0.7f, 0.8f, 0.9f, 1.0f};
    float fogStartDistance = 40.0f;
    float fogEndDistance = 160.0f;
    glm::vec4 skyTop{0.35f, 0.6f, 0.95f, 1.0f};
    glm::vec4 skyBottom{0.75f, 0.87f, 0.97f, 1.0f};

    void Apply() const;
    void OnEnable() override { Apply(); }

    static void DeclareSettings(Settings<RenderSettingsSource>& s);
};

}  // namespace qmx
