/*
 * Hands out a string literal fixed at compile time; callers never free it.
 */
#include "run/BuildId.h"

#ifndef QMX_BUILD_ID
#define QMX_BUILD_ID "dev"
#endif

namespace qmx {

const char* BuildId() {
    return QMX_BUILD_ID;
}

}  // namespace qmx
