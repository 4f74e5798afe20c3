/*
 * Gives a seed a short code of capital letters and turns such a code back into its seed, by a
 * reversible mix modulo k_Count that is then written in base 26.
 */
#include "run/SeedCode.h"

namespace qmx {
namespace {

// seed -> (seed * k_Mix + k_Shift) mod 26^6 is one to one: k_Mix shares no factor with 26.
constexpr int64_t k_Mix = 48271;
constexpr int64_t k_Shift = 123456789;

// Extended Euclid: t keeps the factor of a that leaves r modulo m, so when r reaches 1, t is the
// inverse.
int64_t Inverse(int64_t a, int64_t m) {
    int64_t t = 0, newT = 1, r = m, newR = a % m;
    while (newR != 0) {
        int64_t q = r / newR;
        int64_t tt = t - q * newT;
        t = newT;
        newT = tt;
        int64_t rr = r - q * newR;
        r = newR;
        newR = rr;
    }
    return t < 0 ? t + m : t;
}

const int64_t k_Unmix = Inverse(k_Mix, SeedCode::k_Count);

}  // namespace

std::string SeedCode::FromSeed(int64_t seed) {
    if (!HasCode(seed)) return "";
    int64_t v = (seed * k_Mix + k_Shift) % k_Count;
    std::string code(k_Letters, 'A');
    // Filled from the last letter back, as % 26 yields the lowest digit first.
    for (int i = k_Letters - 1; i >= 0; --i) {
        code[static_cast<size_t>(i)] = static_cast<char>('A' + v % 26);
        v /= 26;
    }
    return code;
}

std::optional<int32_t> SeedCode::ToSeed(std::string_view code) {
    while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    if (code.size() != static_cast<size_t>(k_Letters)) return std::nullopt;
    int64_t v = 0;
    for (char c : code) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return std::nullopt;
        v = v * 26 + (c - 'A');
    }
    // The difference can be negative and % keeps its sign, hence the added k_Count before
    // unmixing.
    int64_t seed = ((v - k_Shift) % k_Count + k_Count) % k_Count * k_Unmix % k_Count;
    return static_cast<int32_t>(seed);
}

}  // namespace qmx
