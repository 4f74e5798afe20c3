#include "run/SeedCode.h"

namespace qmx {
namespace {

constexpr int64_t k_Half = 17576;  // 26^3: the code's value is two halves of three letters

// Each step is one to one on 0..26^6-1, so the whole mix is: an affine step with a factor that
// shares nothing with 26, and a swap of the halves, which carries the low letters' change into
// the high ones.
constexpr int64_t k_Factors[3] = {48271, 69621, 16807};
constexpr int64_t k_Shifts[3] = {123456789, 7654321, 2718281};

// The first builds' spelling: one affine step.
constexpr int64_t k_OlderFactor = 48271;
constexpr int64_t k_OlderShift = 123456789;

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

int64_t Swap(int64_t v) {
    return (v % k_Half) * k_Half + v / k_Half;
}

int64_t Mix(int64_t v) {
    for (int i = 0; i < 3; ++i) v = Swap((v * k_Factors[i] + k_Shifts[i]) % SeedCode::k_Count);
    return v;
}

int64_t Unmix(int64_t v) {
    for (int i = 2; i >= 0; --i) {
        v = Swap(v);  // its own inverse
        v = ((v - k_Shifts[i]) % SeedCode::k_Count + SeedCode::k_Count) % SeedCode::k_Count *
            Inverse(k_Factors[i], SeedCode::k_Count) % SeedCode::k_Count;
    }
    return v;
}

std::string Spell(int64_t v) {
    std::string code(SeedCode::k_OlderLetters, 'A');
    for (int i = SeedCode::k_OlderLetters - 1; i >= 0; --i) {
        code[static_cast<size_t>(i)] = static_cast<char>('A' + v % 26);
        v /= 26;
    }
    return code;
}

// Odd weights other than 13: a change of any single letter changes the sum modulo 26.
char CheckLetter(std::string_view six) {
    constexpr int k_Weights[6] = {1, 3, 5, 7, 9, 11};
    int sum = 0;
    for (size_t i = 0; i < six.size(); ++i) sum += k_Weights[i] * (six[i] - 'A');
    return static_cast<char>('A' + sum % 26);
}

}  // namespace

std::string SeedCode::FromSeed(int64_t seed) {
    if (!HasCode(seed)) return "";
    std::string code = Spell(Mix(seed));
    code.push_back(CheckLetter(code));
    return code;
}

std::string SeedCode::OlderFromSeed(int64_t seed) {
    if (!HasCode(seed)) return "";
    return Spell((seed * k_OlderFactor + k_OlderShift) % k_Count);
}

std::optional<int32_t> SeedCode::ToSeed(std::string_view code) {
    while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    if (code.size() != static_cast<size_t>(k_Letters) &&
        code.size() != static_cast<size_t>(k_OlderLetters))
        return std::nullopt;
    std::string upper(code);
    int64_t v = 0;
    for (size_t i = 0; i < upper.size(); ++i) {
        char& c = upper[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return std::nullopt;
        if (i < static_cast<size_t>(k_OlderLetters)) v = v * 26 + (c - 'A');
    }
    if (upper.size() == static_cast<size_t>(k_OlderLetters)) {
        static const int64_t s_Unmix = Inverse(k_OlderFactor, k_Count);
        return static_cast<int32_t>(((v - k_OlderShift) % k_Count + k_Count) % k_Count * s_Unmix %
                                    k_Count);
    }
    if (upper.back() != CheckLetter(std::string_view(upper).substr(0, k_OlderLetters)))
        return std::nullopt;
    return static_cast<int32_t>(Unmix(v));
}

}  // namespace qmx
