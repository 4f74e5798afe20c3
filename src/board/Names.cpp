/*
 * Checks the text players send before the board takes it. DecodeName undoes the percent-encoding
 * and passes the bytes to IsName, which walks them as UTF-8 and refuses a malformed sequence, a
 * code point Printable rejects, or too many of them. Text already decoded goes to IsName directly,
 * and device keys have a check of their own. Nothing is repaired or trimmed: a value passes as it
 * is or is refused.
 */
#include "board/Names.h"

#include <cstdint>

namespace qmx::board {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The next code point of well-formed UTF-8 (shortest form, no surrogates), or -1.
int32_t NextCodePoint(std::string_view s, size_t& at) {
    const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t c = b(at);
    // The lead byte's high bits give the length, 0 marking a byte that cannot start a character.
    // For the bytes C3 A9, C3 gives length 2 and the bits 3, and 3 << 6 | 0x29 is 0xE9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || at + static_cast<size_t>(len) > s.size()) return -1;
    int32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        if ((b(at + static_cast<size_t>(i)) & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (b(at + static_cast<size_t>(i)) & 0x3F);
    }
    // The least value each length may carry, indexed by length: C0 80 decodes to 0, below 0x80,
    // and is refused as an overlong form.
    static constexpr int32_t k_Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < k_Least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    at += static_cast<size_t>(len);
    return cp;
}

bool Printable(int32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;         // controls
    if (cp == 0x061C || cp == 0x200E || cp == 0x200F) return false;    // direction marks
    if (cp >= 0x202A && cp <= 0x202E) return false;                    // embeddings, overrides
    if (cp >= 0x2066 && cp <= 0x2069) return false;                    // isolates
    if (cp == 0x2028 || cp == 0x2029) return false;                    // line breaks
    if (cp >= 0x200B && cp <= 0x200D) return false;                    // invisible joiners
    if (cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB)) return false;  // BOM, annotations
    // The mask ignores the plane, so it catches the last two code points of each one, such as
    // 0x1FFFE.
    if ((cp & 0xFFFE) == 0xFFFE || (cp >= 0xFDD0 && cp <= 0xFDEF)) return false;  // noncharacters
    if (cp >= 0xE000 && cp <= 0xF8FF) return false;                               // private use
    if (cp >= 0xF0000) return false;  // private use planes
    return true;
}

}  // namespace

std::optional<std::string> DecodeName(std::string_view header) {
    // 16 characters of at most 4 bytes, each byte sent as three (%XX), make 192; a longer header
    // is refused before any decoding.
    if (header.size() > k_MaxNameCharacters * 4 * 3) return std::nullopt;
    std::string raw;
    for (size_t i = 0; i < header.size(); ++i) {
        char c = header[i];
        if (c == '%') {
            if (i + 2 >= header.size()) return std::nullopt;
            int hi = HexValue(header[i + 1]), lo = HexValue(header[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            raw += static_cast<char>(hi << 4 | lo);
            i += 2;
        } else if (c > 0x20 && c < 0x7F) {
            raw += c;  // plain ASCII may come unencoded (a space must be %20)
        } else {
            return std::nullopt;
        }
    }
    if (!IsName(raw)) return std::nullopt;
    return raw;
}

bool IsName(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size();) {
        int32_t cp = NextCodePoint(text, at);
        if (cp < 0 || !Printable(cp) || ++count > k_MaxNameCharacters) return false;
    }
    // Spaces alone, or around the name, would show as a blank or a look-alike row.
    return count > 0 && text.front() != ' ' && text.back() != ' ';
}

bool IsDeviceKey(std::string_view key) {
    if (key.size() != 32) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace qmx::board
