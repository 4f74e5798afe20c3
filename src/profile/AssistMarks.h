#pragma once
// Which rows of the high-score table were earned with "Assist" (the speed cap). save.bin's
// table has no room for it, so the marks are kept beside it (in settings.json) as the rows
// they belong to: a name and a score. A mark marks one row of the table holding that name
// and score; rows that are alike in both look alike on a board, so which of them carries it
// does not matter.
//
// Guarantees: a mark never outlives its row (Prune drops the marks no row holds any more, a
// row pushed off the table takes its mark with it), and no row carries two marks.
#include <vector>

#include "profile/HighscoreEntry.h"

namespace qmx::AssistMarks {

// Marks the row just recorded as (name, score).
void Add(std::vector<HighscoreEntry>& marks, const HighscoreEntry& row);

// Drops every mark that no row of the table can carry (each row carries at most one).
// True when it dropped any.
bool Prune(std::vector<HighscoreEntry>& marks, const std::vector<HighscoreEntry>& table);

// For each row of the table, whether it carries a mark.
std::vector<bool> Rows(const std::vector<HighscoreEntry>& marks,
                       const std::vector<HighscoreEntry>& table);

}  // namespace qmx::AssistMarks
