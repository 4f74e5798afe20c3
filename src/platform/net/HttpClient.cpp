/*
 * Escapes text byte by byte, writing two upper-case hex digits for each reserved byte.
 */
#include "platform/net/HttpClient.h"

namespace qmx {

std::string HttpClient::PercentEncode(const std::string& text) {
    static constexpr char k_Hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so bytes from 0x80 up index the table correctly: 0xC3 gives 12 and 3, hence "%C3".
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(k_Hex[c >> 4]);
            out.push_back(k_Hex[c & 15]);
        }
    }
    return out;
}

}  // namespace qmx
