#pragma once
// Counters that stop at the ends of int32_t instead of wrapping round: a total read from a
// damaged save can sit at INT32_MAX, and adding to it must neither overflow nor go negative.
#include <cstdint>
#include <limits>

namespace qmx {

constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace qmx
