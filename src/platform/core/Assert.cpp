/*
 * Writes the failed assertion to the error log and then aborts; logging comes first because
 * std::abort does not return or run destructors.
 */
#include "platform/core/Assert.h"

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace qmx {

void AssertFailed(std::string_view message, const char* file, int line) {
    Log::Error("Assertion failed at " + std::string(file) + ":" + std::to_string(line) + ": " +
               std::string(message));
    std::abort();
}

}  // namespace qmx
