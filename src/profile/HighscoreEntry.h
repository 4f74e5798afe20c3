#pragma once
// One row of the local high-score table.
#include <cstdint>
#include <string>

namespace qmx {

struct HighscoreEntry {
    std::string name;
    int32_t score = 0;

    // Higher scores sort first: compares the other's score with this one's.
    int CompareTo(const HighscoreEntry& other) const {
        return other.score < score ? -1 : (other.score > score ? 1 : 0);
    }
    bool operator==(const HighscoreEntry&) const = default;
};

}  // namespace qmx
