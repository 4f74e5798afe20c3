#pragma once
// What the loadout's code field says as the player types a track's code: the seed once seven
// letters are in, or six of an older code (any case, spaces round them ignored), else the line
// to show under the run rules; seven letters with one mistyped are refused. While typing, a short
// code is only counted down; when the run is asked for, an empty or short code is refused like one
// with a wrong character, with the line saying why.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qmx {

struct CodeEntry {
    std::optional<int32_t> seed;
    std::string line;    // what the rules' line says about it
    bool fault = false;  // the line is a refusal

    // `about`: the line for an empty field while typing (the rule's own).
    static CodeEntry Typing(std::string_view text, const std::string& about);
    static CodeEntry ForRun(std::string_view text);
};

}  // namespace qmx
