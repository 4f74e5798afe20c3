#pragma once
// What the night shows: the moon with its next phase each night, and stars scattered anew.
#include <string>
#include <vector>

#include "dash/TimeOfDay.h"
#include "platform/data/ComponentType.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx::dash {

class MoonPhases : public Component {
    QMX_COMPONENT(MoonPhases)
    Ref<TimeOfDay> timeOfDay;
    Ref<SpriteRenderer> renderer;      // its own when not set
    std::vector<std::string> sprites;  // the phases, in order
    int phase = 0;
    bool isNight = false;

    static void DeclareSettings(Settings<MoonPhases>& s) {
        s.Field("timeOfDay", &MoonPhases::timeOfDay)
            .Field("renderer", &MoonPhases::renderer)
            .Field("sprites", &MoonPhases::sprites);
    }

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

    static void DeclareSettings(Settings<RepositionStar>& s) {
        s.Field("timeOfDay", &RepositionStar::timeOfDay)
            .Field("minimumStart", &RepositionStar::minimumStart)
            .Field("maximumStart", &RepositionStar::maximumStart);
    }

protected:
    void Update() override;
};

}  // namespace qmx::dash
