#pragma once
// Reading a file whole, safely: only a regular file (links followed) is read, never a FIFO,
// a device or a folder, nothing blocks, and nothing larger than the caller's bound is loaded.
// Every loader of outside data (content, saves, input scripts, fonts) reads through here.
#include <cstddef>
#include <string>

namespace qmx {

// True with the whole file in `out`. False otherwise, with `why` saying what was wrong:
// "cannot be opened: ...", "is not a regular file", "is larger than N bytes", "read failed: ...".
bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes,
                     std::string* why = nullptr);

}  // namespace qmx
