#include "flow/GameOverState.h"

namespace qmx {

QMX_REGISTER_COMPONENT(GameOverState)

}  // namespace qmx
