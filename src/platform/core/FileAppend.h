#pragma once
// Opening an append-only file (the log, the analytics lines) the way the saves are opened: only
// a regular file, never through a symbolic link at its name, never waiting on a FIFO or a device.
#include <cstdio>
#include <string>

namespace qmx {

// The file opened for appending (created 0644 when missing), or null with `why` saying what
// was wrong: "is a symbolic link", "is not a regular file", or the system's reason.
std::FILE* OpenForAppend(const std::string& path, std::string* why = nullptr);

}  // namespace qmx
