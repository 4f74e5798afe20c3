/*
 * Pairs marks with table rows equal in name and score, each mark taking the first such row still
 * free; Rows and Prune pair alike, so Prune keeps just the marks that Rows shows.
 */
#include "profile/AssistMarks.h"

namespace qmx::AssistMarks {

void Add(std::vector<HighscoreEntry>& marks, const HighscoreEntry& row) {
    marks.push_back(row);
}

std::vector<bool> Rows(const std::vector<HighscoreEntry>& marks,
                       const std::vector<HighscoreEntry>& table) {
    std::vector<bool> marked(table.size(), false);
    for (const HighscoreEntry& m : marks)
        for (size_t i = 0; i < table.size(); ++i)
            if (!marked[i] && table[i] == m) {
                marked[i] = true;
                break;
            }
    return marked;
}

bool Prune(std::vector<HighscoreEntry>& marks, const std::vector<HighscoreEntry>& table) {
    std::vector<bool> used(table.size(), false);
    std::vector<HighscoreEntry> kept;
    for (const HighscoreEntry& m : marks)
        for (size_t i = 0; i < table.size(); ++i)
            if (!used[i] && table[i] == m) {
                // Two equal marks over a single matching row keep one mark: the second finds the
                // row taken and is dropped.
                used[i] = true;
                kept.push_back(m);
                break;
            }
    const bool dropped = kept.size() != marks.size();
    marks = std::move(kept);
    return dropped;
}

}  // namespace qmx::AssistMarks
