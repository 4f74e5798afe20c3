#pragma once
// A count as a player reads it: digits in groups of three ("12,345", "-1,000"), so a long
// balance or price reads at a glance.
#include <cstdint>
#include <string>

namespace qmx {

inline std::string GroupedDigits(int64_t value) {
    // Through the unsigned magnitude: INT64_MIN has no positive twin.
    const bool negative = value < 0;
    uint64_t rest = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string out;
    int n = 0;
    do {
        if (n > 0 && n % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), static_cast<char>('0' + rest % 10));
        rest /= 10;
        ++n;
    } while (rest > 0);
    if (negative) out.insert(out.begin(), '-');
    return out;
}

}  // namespace qmx
