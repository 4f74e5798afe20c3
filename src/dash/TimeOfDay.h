#pragma once
// The day/night timer of the jump-and-duck scene: day and night alternate on fixed lengths, and
// `timeOfDay` (darkness, 0 = day, 1 = night) fades towards the current state.
#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

class TimeOfDay : public Component {
    QMX_COMPONENT(TimeOfDay)
    float lengthOfDay = 100.0f;
    float lengthOfNight = 100.0f;
    float fadePerSecond = 1.0f;
    bool dayTime = true;
    float timeOfDay = 0.0f;

    bool isDay() const { return dayTime; }
    bool isNight() const { return !dayTime; }
    float value() const { return timeOfDay; }

    static void DeclareSettings(Settings<TimeOfDay>& s);

protected:
    void Start() override;
    void Update() override;

private:
    Routine Timer(float wait, bool nextIsDay);
};

}  // namespace qmx::dash
