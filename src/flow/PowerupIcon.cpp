/*
 * Copies the linked power-up's picture once at the start, then sets the bar to the share of time
 * left on each update.
 */
#include "flow/PowerupIcon.h"

#include "character/Consumable.h"
#include "platform/data/ComponentType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace qmx {

QMX_REGISTER_COMPONENT(PowerupIcon)

void PowerupIcon::DeclareSettings(Settings<PowerupIcon>& s) {
    s.Field("icon", &PowerupIcon::icon).Field("slider", &PowerupIcon::slider);
}

void PowerupIcon::Start() {
    Consumable* c = linkedConsumable.Get();
    if (UIImage* image = icon.Get(); image && c) image->sprite = c->icon;
}

void PowerupIcon::Update() {
    Consumable* c = linkedConsumable.Get();
    Slider* bar = slider.Get();
    if (!c || !bar) return;
    // 3 s into a 10 s power-up gives 0.7; a duration of 0 gives an empty bar instead of a
    // division.
    float left = c->duration > 0.0f ? 1.0f - c->timeActive() / c->duration : 0.0f;
    bar->SetValueWithoutNotify(left);
}

}  // namespace qmx
