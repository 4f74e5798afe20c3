/*
 * Picks the store from the form of the URL: an empty one opens board.db in the data folder,
 * "sqlite:" opens the path after it, and anything else throws.
 */
#include "board/OpenStore.h"

#include <stdexcept>

#include "board/SqliteStore.h"

namespace qmx::board {

std::unique_ptr<Store> OpenStore(const std::string& url, const std::string& dataDir) {
    if (url.empty()) return std::make_unique<SqliteStore>(dataDir + "/board.db");
    // The prefix is 7 characters, so a bare "sqlite:" without a path falls through to the last
    // throw.
    if (url.rfind("sqlite:", 0) == 0 && url.size() > 7)
        return std::make_unique<SqliteStore>(url.substr(7));
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        throw std::runtime_error("this build has no PostgreSQL back end yet");
    throw std::runtime_error("--db takes sqlite:PATH or postgresql://...");
}

}  // namespace qmx::board
