#pragma once
// What the night shows: the moon with its next phase each night, and stars scattered anew.
#include <string>
#include <vector>

#include "dash/TimeOfDay.h"
#include "platform/data/ComponentMacro.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx::dash {

class MoonPhases : public Component {
    QMX_COMPONENT(MoonPhases)
    Ref<TimeOfDay> timeOfDay;
    Ref<SpriteRenderer> renderer;      // its own when not set
    std::vector<std::string> sprites;  // the phases, in order
    int phase = 0;
    bool isNight = false;

    static void DeclareSettings(Settings<MoonPhases>& s);

protected:
    void Start() override;
    void Update() override;

private:
    void Show();
};

// Moves its star to a new random place of the sky in the first frame of each night (local
// position: the stars hang under a sky entity).
class RepositionStar : public Component {
    QMX_COMPONENT(RepositionStar)
    Ref<TimeOfDay> timeOfDay;
    float minimumStart = -500.0f;
    float maximumStart = 500.0f;
    bool isNight = false;

    static void DeclareSettings(Settings<RepositionStar>& s);

protected:
    void Update() override;
};

// Inverts the screen's colours as the night falls, through the colour-curve screen effect:
// key 0 of each channel goes to (0, t) and key 1 to (1, 1 - t), t the darkness. Leaving the
// scene puts the curves back, so no other screen inherits the night.
class SwapColorsAtNight : public Component {
    QMX_COMPONENT(SwapColorsAtNight)
    Ref<TimeOfDay> timeOfDay;
    bool invertScreenColour = false;

    static void DeclareSettings(Settings<SwapColorsAtNight>& s);

protected:
    void Start() override { Apply(); }
    void Update() override { Apply(); }
    void OnDestroy() override;

private:
    void Apply();
    bool m_Applied = false;
};

}  // namespace qmx::dash
