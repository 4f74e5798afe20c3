#pragma once
// Puts the player's options into effect: the action keys into the input system, the text
// size into the UI and reduced motion into the engine's comfort switches. Done at start, for every
// new input system, and after each change on the options pages. (Options read while playing, such
// as the touch layout, are read where used.)
namespace qmx {

class PlayerOptions;

void ApplyPlayerOptions(const PlayerOptions& options);

}  // namespace qmx
