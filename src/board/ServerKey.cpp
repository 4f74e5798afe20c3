/*
 * Finds the signing key in the environment or in the data folder's key file, writing a fresh
 * random one when that file does not exist. Both sources go through Parse, so they meet the same
 * rule on length. Failures throw, so a caller never goes on with an empty key.
 */
#include "board/ServerKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qmx::board {
namespace {

constexpr size_t k_KeyBytes = 32;

Bytes Parse(const std::string& text, const char* where) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.pop_back();
    auto key = FromHex(t);
    if (!key || key->size() < k_KeyBytes)
        throw std::runtime_error(std::string(where) + " must hold at least 64 hex characters");
    return *key;
}

}  // namespace

Bytes LoadServerKey(const std::string& dataDir) {
    if (const char* env = std::getenv("QMX_BOARD_KEY"); env && *env)
        return Parse(env, "QMX_BOARD_KEY");
    const std::string path = dataDir + "/board.key";
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL makes creation fail if another process made the file meanwhile, so a key already
        // in place is not overwritten.
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
        const std::string text = Hex(RandomBytes(k_KeyBytes)) + "\n";
        const bool written =
            write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            fsync(fd) == 0;
        close(fd);
        if (!written) {
            // A half-written key left behind would be found, and fail to parse, at the next start.
            unlink(path.c_str());
            throw std::runtime_error("cannot write " + path);
        }
        fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    struct stat st;
    // The open descriptor is checked, not the path, so the file examined is the one read below.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0) {
        close(fd);
        throw std::runtime_error(path + " must be a file only its owner can read (chmod 600)");
    }
    std::string text(256, '\0');
    const ssize_t n = read(fd, text.data(), text.size());
    close(fd);
    if (n <= 0) throw std::runtime_error("cannot read " + path);
    text.resize(static_cast<size_t>(n));
    return Parse(text, path.c_str());
}

}  // namespace qmx::board
