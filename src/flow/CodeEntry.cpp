/*
 * Turns typed text into a CodeEntry: a seed when the text names a track, a line of words for the
 * player, and a fault flag. Typing judges text that may still grow, so too few letters is no fault
 * there; ForRun takes the text as final and refuses it unless its length is complete. Both trim
 * first and pass complete codes to Named, which alone sets a seed.
 */
#include "flow/CodeEntry.h"

#include "run/SeedCode.h"

namespace qmx {
namespace {

// The result is a view into the caller's text, valid only as long as that is. Inner spaces stay,
// so AllLetters then rejects them.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// True for empty text, so callers check the length themselves.
bool AllLetters(std::string_view s) {
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

CodeEntry Refused(std::string_view code) {
    CodeEntry e;
    e.fault = true;
    if (code.empty()) {
        e.line = "Type a track's code first: seven letters, A to Z.";
        return e;
    }
    e.line = "\"";
    e.line.append(code).append("\" is not a track code: seven letters, A to Z.");
    return e;
}

// Seven letters whose check letter does not match: one of them was mistyped.
CodeEntry Mistyped(std::string_view code) {
    CodeEntry e;
    e.fault = true;
    e.line = "\"";
    e.line.append(code).append("\" is not a track code: a letter is wrong.");
    return e;
}

// Seven letters, or an older code of six: the track they name, by its code of today.
CodeEntry Named(std::string_view code) {
    CodeEntry e;
    e.seed = SeedCode::ToSeed(code);
    if (!e.seed) return Mistyped(code);
    e.line = code.size() == static_cast<size_t>(SeedCode::k_OlderLetters) ? "Older code: track "
                                                                          : "Track ";
    e.line.append(SeedCode::FromSeed(*e.seed)).append(", exactly. Not credited.");
    return e;
}

bool Complete(std::string_view code) {
    return code.size() == static_cast<size_t>(SeedCode::k_Letters) ||
           code.size() == static_cast<size_t>(SeedCode::k_OlderLetters);
}

}  // namespace

CodeEntry CodeEntry::Typing(std::string_view text, const std::string& about) {
    const std::string_view code = Trimmed(text);
    if (code.empty()) return {std::nullopt, about, false};
    if (!AllLetters(code) || code.size() > static_cast<size_t>(SeedCode::k_Letters))
        return Refused(code);
    if (Complete(code)) return Named(code);
    CodeEntry e;
    // Cannot wrap below zero, as longer text was refused above: "ABC" gives 7 - 3 = 4 more.
    const size_t more = static_cast<size_t>(SeedCode::k_Letters) - code.size();
    e.line = "Seven letters: ";
    e.line.append(std::to_string(more)).append(" more.");
    return e;
}

CodeEntry CodeEntry::ForRun(std::string_view text) {
    const std::string_view code = Trimmed(text);
    if (Complete(code) && AllLetters(code)) return Named(code);
    return Refused(code);
}

}  // namespace qmx
