#pragma once
// Names a person reads (a player's name, a character's name): valid UTF-8 of printable
// characters only. No control character (a tab, a newline, NUL), no mark that changes the
// text's direction (U+202A..U+202E, U+2066..U+2069, U+200E, U+200F, U+061C), so that a name
// shows as written.
#include <string>
#include <string_view>

namespace qmx {

// Empty when the text is printable; otherwise what is wrong ("holds invalid UTF-8 at byte 3",
// "holds the control character U+0009", "holds the direction mark U+202E").
std::string PrintableTextFault(std::string_view text);
inline bool IsPrintableText(std::string_view text) {
    return PrintableTextFault(text).empty();
}

}  // namespace qmx
