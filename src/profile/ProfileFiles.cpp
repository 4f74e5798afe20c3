#include "profile/ProfileFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qmx {
namespace fs = std::filesystem;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    bool failed = std::ferror(f) != 0;
    if (failed) error = std::strerror(errno);
    std::fclose(f);
    return !failed;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = ok && std::fflush(f) == 0;
    // The rename must not reach the disk before the data does.
    ok = ok && ::fsync(::fileno(f)) == 0;
    if (!ok) error = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = "cannot close " + tmp + ": " + std::strerror(errno);
    }
    if (ok) {
        std::error_code ec;
        fs::rename(tmp, path, ec);
        if (ec) {
            ok = false;
            error = "cannot replace " + path + ": " + ec.message();
        }
    }
    if (!ok) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
    }
    return ok;
}

bool MoveFileAside(const std::string& path, std::string& movedTo, std::string& error) {
    std::error_code ec;
    for (int i = 0; i < 1000; ++i) {
        std::string target = path + ".bad" + (i == 0 ? "" : "." + std::to_string(i));
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(path, target, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        movedTo = target;
        return true;
    }
    error = "too many earlier bad files beside it";
    return false;
}

}  // namespace qmx
