#include "flow/GameState.h"

namespace qmx {

QMX_REGISTER_COMPONENT(GameState)

}  // namespace qmx
