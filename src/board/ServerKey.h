#pragma once
// The server's signing key: never built in. From the environment (QMX_BOARD_KEY, 64 hex
// characters) when set, else from `board.key` in the data folder, which the first start
// creates (32 bytes from the OS generator, mode 0600). A key file others may read is refused.
#include <string>

#include "board/Crypto.h"

namespace qmx::board {

// Throws with the reason when there is no usable key.
Bytes LoadServerKey(const std::string& dataDir);

}  // namespace qmx::board
