#pragma once
// The store's place-holder until the store itself is built: "Qmx_Store" opens over the
// loadout with a notice and "Close", which unloads the scene and refills the loadout (as the
// store does when it closes), so the loadout's "Store" button always leads somewhere and back.
#include "platform/data/ComponentMacro.h"

namespace qmx {

class StoreStandIn : public Component {
    QMX_COMPONENT(StoreStandIn)
    void Close();
};

}  // namespace qmx
