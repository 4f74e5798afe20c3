#pragma once
// `qmx profile show [--data-dir DIR]`: prints the saved profile as JSON.

namespace qmx {

// argv[first] is the word after "profile". Returns the process exit status.
int RunProfileCommand(int argc, char** argv, int first);

}  // namespace qmx
