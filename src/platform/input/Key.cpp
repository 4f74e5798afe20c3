/*
 * Translates between key names and Key codes through one table indexed by the enum's value. Both
 * directions read it, so a name from KeyName leads back to the same code.
 */
#include "platform/input/Key.h"

#include <cctype>
#include <string>

namespace qmx {
namespace {

// Entry order must follow the Key enum exactly, since the index is the code: k_Names[1] is "a" for
// Key::A. A key added to the enum without a name here shifts the later names or leaves a null
// pointer at the end.
const char* const k_Names[k_KeyCount] = {
    "none",    "a",        "b",     "c",         "d",          "e",           "f",
    "g",       "h",        "i",     "j",         "k",          "l",           "m",
    "n",       "o",        "p",     "q",         "r",          "s",           "t",
    "u",       "v",        "w",     "x",         "y",          "z",           "0",
    "1",       "2",        "3",     "4",         "5",          "6",           "7",
    "8",       "9",        "space", "enter",     "escape",     "backspace",   "tab",
    "delete",  "insert",   "home",  "end",       "pageup",     "pagedown",    "left",
    "right",   "up",       "down",  "leftshift", "rightshift", "leftcontrol", "rightcontrol",
    "leftalt", "rightalt", "f1",    "f2",        "f3",         "f4",          "f5",
    "f6",      "f7",       "f8",    "f9",        "f10",        "f11",         "f12",
    "minus",   "equal",    "comma", "period",    "slash",
};

}  // namespace

Key KeyFromName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "return") return Key::Enter;
    if (lower == "esc") return Key::Escape;
    // Starts at 1 because "none" ends up as Key::None below anyway.
    for (int i = 1; i < k_KeyCount; ++i)
        if (lower == k_Names[i]) return static_cast<Key>(i);
    return Key::None;
}

const char* KeyName(Key key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < k_KeyCount ? k_Names[i] : "none";
}

}  // namespace qmx
