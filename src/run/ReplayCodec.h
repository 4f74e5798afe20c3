#pragma once
// The replay file: compact, versioned bytes. Little-endian throughout; steps are stored as
// variable-length differences and the ghost trace as small differences, so a ten-minute run
// takes a few kilobytes. The last four bytes are a checksum of all before them.
//
// Decoding trusts nothing: a file that is not ours, of another version, damaged, truncated,
// padded, or that holds what no run makes (steps going back, unknown actions, names too long,
// more events than steps, more steps than a run is kept for, a second chance taken twice) is
// refused with one line saying why; `out` is then left as it was.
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

    // From version 3 on, the state hash a file claims is sealed: the run's fingerprint mixed
    // with the digest of everything else the file holds (its header, inputs, ghost trace,
    // ticket and result), so that a file edited anywhere no longer matches the run it plays.
    static constexpr uint16_t k_SealedVersion = 3;
    static uint64_t Seal(uint64_t runHash, uint64_t digest);
    // Sets the state hash of `replay` (its result otherwise complete) from the run's fingerprint.
    static void SealWith(Replay& replay, uint64_t runHash);
    // The ghost trace as a file keeps it (the distances in millimetres, the heights in
    // twentieths): what Decode gives back for what Encode wrote.
    static std::vector<GhostSample> AsStored(const std::vector<GhostSample>& ghost);

    static std::vector<uint8_t> Encode(const Replay& replay);
    static bool Decode(const uint8_t* data, size_t size, Replay& out, std::string& why);
    static bool Decode(const std::vector<uint8_t>& bytes, Replay& out, std::string& why) {
        return Decode(bytes.data(), bytes.size(), out, why);
    }
};

}  // namespace qmx
