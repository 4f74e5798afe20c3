#pragma once
// Bytes from the operating system's generator (getentropy: the kernel's on Linux, the
// browser's crypto.getRandomValues on the web), for keys and tokens; never the game's seeded
// Random, which replays.
#include <cstddef>
#include <string>

namespace qmx {

// `bytes` random bytes as lowercase hex (twice as many characters); empty when the system
// generator fails.
std::string SystemRandomHex(size_t bytes);

}  // namespace qmx
