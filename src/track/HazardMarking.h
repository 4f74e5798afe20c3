#pragma once
// "Hazard outlines": an obstacle marked so that no hazard relies on its colour alone. Every
// mesh of it gets a bold dark rim (a slightly larger copy drawn from the inside), and a white,
// dark-rimmed shape floats above it saying what to do: a cone pointing up over what is jumped
// (low all-lane barriers), a cone pointing down over what is slid under (high barriers), a
// diamond over what is dodged by changing lane.
#include "platform/core/Entity.h"

namespace qmx {

enum class HazardCue { Jump, Slide, Dodge };

// What the obstacle's collider asks of the runner.
HazardCue CueFor(const Entity& obstacle);
// Adds the rims and the cue under the obstacle (once; marking twice does nothing).
void MarkHazard(Entity& obstacle);

}  // namespace qmx
