#include "flow/LoadoutState.h"

namespace qmx {

QMX_REGISTER_COMPONENT(LoadoutState)

}  // namespace qmx
