#pragma once
// The run screen's icon of one active power-up: its picture, and a bar that empties over the
// power-up's duration. The run state makes one per active power-up and removes it when the
// power-up ends.
#include "platform/core/Ref.h"
#include "platform/data/ComponentMacro.h"

namespace qmx {

class Consumable;
class Slider;
class UIImage;

class PowerupIcon : public Component {
    QMX_COMPONENT(PowerupIcon)
    Ref<Consumable> linkedConsumable;
    Ref<UIImage> icon;
    Ref<Slider> slider;  // 0..1: the time left

    static void DeclareSettings(Settings<PowerupIcon>& s);

protected:
    // The run state links the power-up right after making the icon, before its first frame.
    void Start() override;
    void Update() override;
};

}  // namespace qmx
