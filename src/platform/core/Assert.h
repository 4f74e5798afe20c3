#pragma once
// Wiring mistakes that must stop the game with a message rather than do nothing quietly: a
// scene without a part it cannot work without, a service used before it was made. Not for
// anything a player or a content file can cause; those are logged and survived.
#include <string_view>

namespace qmx {

// Logs "[error] Assertion failed at FILE:LINE: MESSAGE" and aborts.
[[noreturn]] void AssertFailed(std::string_view message, const char* file, int line);

}  // namespace qmx

#define QMX_ASSERT(condition, message)                                        \
    do {                                                                      \
        if (!(condition)) ::qmx::AssertFailed((message), __FILE__, __LINE__); \
    } while (false)
