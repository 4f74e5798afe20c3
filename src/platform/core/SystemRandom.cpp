/*
 * Fills a buffer from the system generator in slices, then spells out each byte as two hex digits,
 * high half first.
 */
#include "platform/core/SystemRandom.h"

#include <unistd.h>
#if !defined(__EMSCRIPTEN__)
#include <sys/random.h>
#endif

#include <vector>

namespace qmx {

std::string SystemRandomHex(size_t bytes) {
    static constexpr char k_Hex[] = "0123456789abcdef";
    std::vector<unsigned char> raw(bytes);
    // getentropy gives at most 256 bytes a call.
    for (size_t done = 0; done < bytes; done += 256) {
        // For 600 bytes the calls ask for 256, 256 and 88.
        const size_t n = bytes - done < 256 ? bytes - done : 256;
        if (getentropy(raw.data() + done, n) != 0) return {};
    }
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char b : raw) {
        out.push_back(k_Hex[b >> 4]);
        out.push_back(k_Hex[b & 15]);
    }
    return out;
}

}  // namespace qmx
