#pragma once
// Letters that name a track seed, to show on a run and to type in: the seeds from 0 to
// 26^6 - 1 each have their own code, read back whatever its case.
//
// A code is seven letters: six that spell the seed after a mix in which every letter depends on
// the whole seed (so neighbouring seeds, such as two weeks' seeds, look nothing alike), and a
// check letter that turns any one wrong letter into a refusal rather than another track.
// The first builds showed six letters that spelled the seed almost as it is (seeds 0 to 7 all
// began "KK"). Every six-letter code still reads as it always did, so a code a player shared
// then keeps giving the same track; the new codes cannot be mistaken for those as they are a
// letter longer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qmx {

struct SeedCode {
    static constexpr int k_Letters = 7;
    static constexpr int k_OlderLetters = 6;       // the first builds' codes
    static constexpr int64_t k_Count = 308915776;  // 26^6

    static bool HasCode(int64_t seed) { return seed >= 0 && seed < k_Count; }
    // The seed's code; "" for a seed outside the codes' range.
    static std::string FromSeed(int64_t seed);
    // The seed's code as the first builds spelled it (the names of the files kept per seed
    // never change); "" outside the range.
    static std::string OlderFromSeed(int64_t seed);
    // The seed of a code of seven letters, or of an older one of six (spaces around it
    // ignored), or nothing: also for seven letters whose check letter does not match.
    static std::optional<int32_t> ToSeed(std::string_view code);
};

}  // namespace qmx
