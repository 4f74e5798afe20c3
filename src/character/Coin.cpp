#include "character/Coin.h"

#include "platform/data/Pooler.h"

namespace qmx {

QMX_REGISTER_COMPONENT(Coin)
std::unique_ptr<Pooler> Coin::coinPool;

}  // namespace qmx
