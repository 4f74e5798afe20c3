#pragma once
// Six letters that name a track seed, to show on a run and to type in: the seeds from 0 to
// 26^6 - 1 each have their own code. Neighbouring seeds get codes that look nothing alike (the
// seed is mixed before it is spelled out), and a code is read back whatever its case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qmx {

struct SeedCode {
    static constexpr int k_Letters = 6;
    static constexpr int64_t k_Count = 308915776;  // 26^6

    static bool HasCode(int64_t seed) { return seed >= 0 && seed < k_Count; }
    // The seed's code; "" for a seed outside the codes' range.
    static std::string FromSeed(int64_t seed);
    // The seed of a code of six letters (spaces around it ignored), or nothing.
    static std::optional<int32_t> ToSeed(std::string_view code);
};

}  // namespace qmx
