#pragma once
// Sounds written as text: a `.sound.json` recipe is synthesised into samples when loaded,
// so content carries no recorded audio. Mono, 16-bit.
//
// {
//   "rate": 22050,          // samples a second
//   "volume": 0.8,          // overall gain
//   "length": 1.0,          // seconds (optional: the end of the last voice or note)
//   "seed": 7,              // noise generator
//   "voices": [             // one-off tones
//     { "wave": "square", "freq": [300, 900], "start": 0, "length": 0.2,
//       "attack": 0.005, "release": 0.08, "volume": 0.5, "duty": 0.5 } ],
//   "tracks": [             // note sequences (music)
//     { "wave": "triangle", "bpm": 120, "notes": "C4 E4 G4 . C5*2 G4/2 E4/2", "volume": 0.3,
//       "attack": 0.01, "release": 0.05, "octave": 0 } ]
// }
// Waves: sine, square, triangle, saw, noise. `freq` is one frequency or [from, to] (a linear
// sweep). Notes: name + octave ("C4", "F#3", "Bb2") or "." (a rest), one beat long; "*N"
// makes it N beats, "/N" a 1/N beat.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/data/Json.h"

namespace qmx {

bool SynthesiseRecipe(const Json& recipe, AudioClip& out, std::string& error);
bool SynthesiseRecipeFile(const std::string& path, AudioClip& out, std::string& error);

}  // namespace qmx
