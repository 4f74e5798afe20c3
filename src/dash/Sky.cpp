// The day/night timer, the moon and the stars.
#include <algorithm>

#include "dash/Look.h"
#include "dash/NightSky.h"
#include "dash/TimeOfDay.h"
#include "platform/anim/Animator.h"
#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/render/ColorCurves.h"
#include "platform/services/Comfort.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(TimeOfDay)

void TimeOfDay::DeclareSettings(Settings<TimeOfDay>& s) {
    s.Field("lengthOfDay", &TimeOfDay::lengthOfDay)
        .Field("lengthOfNight", &TimeOfDay::lengthOfNight)
        .Field("fadePerSecond", &TimeOfDay::fadePerSecond);
}

QMX_REGISTER_COMPONENT(MoonPhases)

void MoonPhases::DeclareSettings(Settings<MoonPhases>& s) {
    s.Field("timeOfDay", &MoonPhases::timeOfDay)
        .Field("renderer", &MoonPhases::renderer)
        .Field("sprites", &MoonPhases::sprites);
}

QMX_REGISTER_COMPONENT(RepositionStar)

void RepositionStar::DeclareSettings(Settings<RepositionStar>& s) {
    s.Field("timeOfDay", &RepositionStar::timeOfDay)
        .Field("minimumStart", &RepositionStar::minimumStart)
        .Field("maximumStart", &RepositionStar::maximumStart);
}

QMX_REGISTER_COMPONENT(SwapColorsAtNight)

void SwapColorsAtNight::DeclareSettings(Settings<SwapColorsAtNight>& s) {
    s.Field("timeOfDay", &SwapColorsAtNight::timeOfDay)
        .Field("invertScreenColour", &SwapColorsAtNight::invertScreenColour);
}

// ---------------------------------------------------------------- TimeOfDay

void TimeOfDay::Start() {
    StartRoutine(Timer(lengthOfDay, false));
}

// Each pass waits, switches the state, then picks the length of the state just entered. With
// lengths of 100 and 60, night begins at 100 seconds and day returns at 160. Start passes false
// because dayTime begins as true, so the first switch must be to night.
Routine TimeOfDay::Timer(float wait, bool nextIsDay) {
    for (;;) {
        co_await WaitForSeconds(wait);
        dayTime = nextIsDay;
        wait = dayTime ? lengthOfDay : lengthOfNight;
        nextIsDay = !dayTime;
    }
}

// The flag flips at once and the darkness follows here. At fadePerSecond 0.5 a full fade takes two
// seconds; the clamps stop the last step from passing 0 or 1.
void TimeOfDay::Update() {
    float step = fadePerSecond * Time::deltaTime;
    if (dayTime && timeOfDay > 0.0f)
        timeOfDay = std::max(0.0f, timeOfDay - step);
    else if (!dayTime && timeOfDay < 1.0f)
        timeOfDay = std::min(1.0f, timeOfDay + step);
}

// ---------------------------------------------------------------- MoonPhases

void MoonPhases::Start() {
    if (!renderer) renderer = GetEntity()->GetComponent<SpriteRenderer>();
    if (sprites.empty()) return;
    // Starting on the last sprite makes the first nightfall wrap round to index 0.
    phase = static_cast<int>(sprites.size()) - 1;
    Show();
}

void MoonPhases::Show() {
    if (renderer) renderer->sprite = sprites[phase];
}

void MoonPhases::Update() {
    bool night = timeOfDay && timeOfDay->isNight();
    // Only the change from day to night advances the phase, once per night. With 8 sprites, 7
    // becomes (7 + 1) % 8 = 0.
    if (!sprites.empty() && !isNight && night) {
        phase = (phase + 1) % static_cast<int>(sprites.size());
        Show();
    }
    isNight = night;
    // The darkness value is the alpha, so the moon fades in and out instead of popping.
    if (renderer && timeOfDay)
        renderer->color = {0.73333335f, 0.73333335f, 0.73333335f, timeOfDay->value()};
}

// ---------------------------------------------------------------- RepositionStar

void RepositionStar::Update() {
    bool night = timeOfDay && timeOfDay->isNight();
    // The star moves on the first frame of night only and then holds its place until the next
    // nightfall.
    if (night && !isNight) {
        float x = Random::Range(minimumStart, maximumStart);
        // Heights run from about 0.33 to 5; a draw of 0.5 gives about 2.67.
        float y = Random::Value() * 4.6666665f + 0.33333334f;
        GetEntity()->SetLocalPosition({x, y, 0.0f});
        if (auto* twinkle = GetEntity()->GetComponent<Flipbook>())
            twinkle->Restart(Random::Value());
        // Layer 0 must exist before its state is read. The current state is replayed with a random
        // last argument so that stars need not twinkle in step.
        if (auto* a = GetEntity()->GetComponent<Animator>(); a && a->layerCount() > 0)
            a->Play(a->GetCurrentAnimatorStateInfo(0).shortNameHash, 0, Random::Value());
    }
    isNight = night;
}

// ---------------------------------------------------------------- SwapColorsAtNight

namespace {
constexpr float k_NightDim = 0.45f;  // how dark a faded night gets
}  // namespace

void SwapColorsAtNight::Apply() {
    if (!invertScreenColour || !timeOfDay) return;
    float t = timeOfDay->value();
    for (AnimationCurve* c : {&ColorCurves::red, &ColorCurves::green, &ColorCurves::blue}) {
        if (Comfort::reduceMotion) {
            // Faded instead of inverted: the night only dims the screen.
            c->MoveKey(0, {0.0f, 0.0f, 0.0f, 0.0f});
            c->MoveKey(1, {1.0f, 1.0f - k_NightDim * t, 0.0f, 0.0f});
            continue;
        }
        // At t = 0 black stays black and white stays white; at t = 1 they trade places. Halfway,
        // both keys are 0.5 and the curve is flat.
        c->MoveKey(0, {0.0f, t, 0.0f, 0.0f});
        c->MoveKey(1, {1.0f, 1.0f - t, 0.0f, 0.0f});
    }
    // The curves are shared by the whole application, so OnDestroy resets them only if this
    // component has written to them.
    m_Applied = true;
}

void SwapColorsAtNight::OnDestroy() {
    if (m_Applied) ColorCurves::Reset();
}

}  // namespace qmx::dash
