/*
 * Decodes UTF-8 by hand, one code point at a time, and returns a description of the first fault
 * met, or an empty string. The encoding is checked before the kind of character, which needs the
 * decoded value.
 */
#include "platform/core/PrintableText.h"

#include <cstdint>
#include <cstdio>

namespace qmx {
namespace {
std::string CodePoint(uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}
}  // namespace

std::string PrintableTextFault(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        uint32_t c = 0;
        // Stays 0 for a byte that cannot lead a sequence: continuation bytes 80..BF, C0 and C1
        // (they could only start overlong forms), and F5 upwards.
        size_t n = 0;
        if (b < 0x80)
            c = b, n = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            c = b & 0x1F, n = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            c = b & 0x0F, n = 3;
        else if (b >= 0xF0 && b <= 0xF4)
            c = b & 0x07, n = 4;
        const std::string bad = "holds invalid UTF-8 at byte " + std::to_string(i);
        if (n == 0 || i + n > text.size()) return bad;
        // Each continuation byte adds six bits: E2 80 AE starts at 2, becomes 0x80, then 0x202E,
        // which is refused below as a direction mark.
        for (size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) return bad;
            c = c << 6 | (t & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
        if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return bad;
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return "holds the control character " + CodePoint(c);
        if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
            c == 0x200F || c == 0x061C)
            return "holds the direction mark " + CodePoint(c);
        i += n;
    }
    return {};
}

}  // namespace qmx
