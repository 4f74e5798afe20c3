#pragma once
// Keeps append-only files (the log, the analytics lines) from growing from one start of the
// game to the next: before a start opens such a file, a file of `limit` bytes or more becomes
// "<path>.1" (replacing the older one) and the start writes a fresh file. Nothing of the
// current start is ever moved or cut: what one start writes stays whole in the current file.
#include <cstdint>
#include <string>

namespace qmx {

constexpr std::uintmax_t k_RotateAtBytes = 1024 * 1024;

// True when the file was rotated. A file that is missing, smaller, or cannot be renamed is
// left alone (the start then appends to it).
bool RotateIfLarge(const std::string& path, std::uintmax_t limit = k_RotateAtBytes);

}  // namespace qmx
