/*
 * Registers Coin as a component, exposes its one setting and defines the class-wide pool pointer,
 * null until filled.
 */
#include "character/Coin.h"

#include "platform/data/ComponentType.h"
#include "platform/data/Pooler.h"

namespace qmx {

QMX_REGISTER_COMPONENT(Coin)

void Coin::DeclareSettings(Settings<Coin>& s) {
    s.Field("isPremium", &Coin::isPremium);
}
std::unique_ptr<Pooler> Coin::coinPool;

}  // namespace qmx
