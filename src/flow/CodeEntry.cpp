/*
 * Turns typed text into a line to show, a fault flag and, for a complete code, a seed. Typing
 * serves the field while it is edited and tolerates unfinished codes; ForRun accepts only a
 * complete one. Both trim first, and only Named sets a seed.
 */
#include "flow/CodeEntry.h"

#include "run/SeedCode.h"

namespace qmx {
namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// True for empty text, so callers have to check the length themselves.
bool AllLetters(std::string_view s) {
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

CodeEntry Refused(std::string_view code) {
    CodeEntry e;
    e.fault = true;
    if (code.empty()) {
        e.line = "Type a track's code first: six letters, A to Z.";
        return e;
    }
    e.line = "\"";
    e.line.append(code).append("\" is not a track code: six letters, A to Z.");
    return e;
}

// Six letters: the track they name.
CodeEntry Named(std::string_view code) {
    CodeEntry e;
    e.seed = SeedCode::ToSeed(code);
    e.line = "Track ";
    // The code shown is rebuilt from the seed, so the line names the track that will really be
    // used.
    e.line.append(SeedCode::FromSeed(*e.seed)).append(", exactly. Not credited.");
    return e;
}

}  // namespace

CodeEntry CodeEntry::Typing(std::string_view text, const std::string& about) {
    const std::string_view code = Trimmed(text);
    if (code.empty()) return {std::nullopt, about, false};
    // A wrong character or a seventh letter is refused at once: "AB3" fails without waiting for
    // more.
    if (!AllLetters(code) || code.size() > static_cast<size_t>(SeedCode::k_Letters))
        return Refused(code);
    if (code.size() == static_cast<size_t>(SeedCode::k_Letters)) return Named(code);
    CodeEntry e;
    // "ABCD" gives 2 more.
    const size_t more = static_cast<size_t>(SeedCode::k_Letters) - code.size();
    e.line = "Six letters: ";
    e.line.append(std::to_string(more)).append(" more.");
    return e;
}

CodeEntry CodeEntry::ForRun(std::string_view text) {
    const std::string_view code = Trimmed(text);
    if (code.size() == static_cast<size_t>(SeedCode::k_Letters) && AllLetters(code))
        return Named(code);
    return Refused(code);
}

}  // namespace qmx
