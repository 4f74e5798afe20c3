#pragma once
// Prices of what the store sells (characters, accessories, themes) are read from catalog
// records. A price below 0 is refused when the record loads: buying the item would credit the
// player instead of debiting them.
#include <cstdint>

#include "platform/data/FieldTable.h"

namespace qmx {

inline constexpr AtLeast<int32_t> k_NoCredit{0};

}  // namespace qmx
