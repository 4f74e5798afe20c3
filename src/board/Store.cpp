/*
 * Gives each run status the word SqliteStore keeps in its status column, and turns a device key
 * into the hex of its SHA-256.
 */
#include "board/Store.h"

#include "board/Crypto.h"

namespace qmx::board {

const char* RunStatusName(RunStatus status) {
    switch (status) {
        case RunStatus::Queued:
            return "queued";
        case RunStatus::Verifying:
            return "verifying";
        case RunStatus::Verified:
            return "verified";
        case RunStatus::Refused:
            return "refused";
    }
    // Reached only by a value outside the enum.
    return "queued";
}

std::string DeviceHash(const std::string& deviceKey) {
    return Hex(Sha256(deviceKey));
}

}  // namespace qmx::board
