#pragma once
// `qmx profile show [--data-dir DIR]`: prints the saved profile as JSON; `qmx profile write`
// (ProfileWrite.h) sets keys of it.

#include <string>

#include "platform/data/Json.h"

namespace qmx {

// Reads save.bin at path into the JSON `qmx profile show` prints; false with a one-line
// reason ("cannot read ...: ..." / "... is unreadable: ...") when it cannot. Only reads.
bool ReadProfileJson(const std::string& path, Json& out, std::string& error);

// argv[first] is the word after "profile". Returns the process exit status.
int RunProfileCommand(int argc, char** argv, int first);

}  // namespace qmx
