#include "platform/core/FileRotation.h"

#include <filesystem>

namespace qmx {

bool RotateIfLarge(const std::string& path, std::uintmax_t limit) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Only our own regular file moves: a link or a FIFO at the name is refused when opened.
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return false;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size < limit) return false;
    fs::rename(path, path + ".1", ec);  // replaces the older file in one step
    return !ec;
}

}  // namespace qmx
