#pragma once
// On every coin (fruit) template and on the premium pickup: what the runner collects and the
// magnet pulls. The run's coin pool is class-wide; the track fills it, the runner gives back.
#include <memory>

#include "platform/data/ComponentMacro.h"

namespace qmx {

class Pooler;

class Coin : public Component {
    QMX_COMPONENT(Coin)
    bool isPremium = false;

    // The run's coin pool, replaced at each fresh run start.
    static std::unique_ptr<Pooler> coinPool;

    static void DeclareSettings(Settings<Coin>& s);
};

}  // namespace qmx
