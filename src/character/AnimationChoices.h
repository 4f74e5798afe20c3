#pragma once
// The generator the character's random animation variants draw from, apart from the track's:
// seeded as a run begins, so a run's variants repeat with the run.
#include <cstdint>

namespace qmx {

void SeedAnimationChoices(uint32_t seed);

}  // namespace qmx
