#pragma once
// `qmx profile write FILE [--data-dir DIR]`: a developer's and tests' tool. Loads the profile of
// the data folder as the game does (a new one when there is none), sets every key that the JSON
// in FILE gives (the keys and shapes `qmx profile show` prints; others are refused), and saves
// it through the game's own writer. Keys left out keep their values.
#include <string>

#include "platform/data/Json.h"

namespace qmx {

class PlayerData;

// Applies the keys of `j` to `d`; false with a one-line reason on an unknown key or a value of
// the wrong shape (d may then be partly changed).
bool ApplyProfileJson(const Json& j, PlayerData& d, std::string& error);

// argv[first] is the word after "write". Returns the process exit status.
int RunProfileWrite(int argc, char** argv, int first);

}  // namespace qmx
