#pragma once
// The replay file: compact, versioned bytes. Little-endian throughout; steps are stored as
// variable-length differences and the ghost trace as small differences, so a ten-minute run
// takes a few kilobytes. The last four bytes are a checksum of all before them.
//
// Decoding trusts nothing: a file that is not ours, of another version, damaged, truncated,
// padded, or that holds what no run makes (steps going back, unknown actions, names too long,
// more events than steps) is refused with one line saying why; `out` is then left as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "run/Replay.h"

namespace qmx {

struct ReplayCodec {
    // 2: the flags say whether the run was coached. 3: who played it, the board's ticket and the
    // build that recorded it, after the ghost trace. Versions 1 and 2 still read (as the
    // player's, with no ticket and no build).
    static constexpr uint16_t k_Version = 3;
    static constexpr uint16_t k_OldestVersion = 1;
    static constexpr size_t k_MaxBytes = 1u << 20;
    static constexpr size_t k_MaxName = 64;

    static std::vector<uint8_t> Encode(const Replay& replay);
    static bool Decode(const uint8_t* data, size_t size, Replay& out, std::string& why);
    static bool Decode(const std::vector<uint8_t>& bytes, Replay& out, std::string& why) {
        return Decode(bytes.data(), bytes.size(), out, why);
    }
};

}  // namespace qmx
