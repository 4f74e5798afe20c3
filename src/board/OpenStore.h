#pragma once
// The store a --db URL names: "sqlite:PATH", or empty for board.db in the data folder.
#include <memory>
#include <string>

#include "board/Store.h"

namespace qmx::board {

// Throws with the reason when the URL names no back end this build has, or it cannot open.
std::unique_ptr<Store> OpenStore(const std::string& url, const std::string& dataDir);

}  // namespace qmx::board
