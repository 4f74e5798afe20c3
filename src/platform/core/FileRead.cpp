#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qmx {
namespace {
bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}
}  // namespace

bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes, std::string* why) {
    out.clear();
    // Refuse what is not a regular file before opening it: opening a device can have effects.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail(why, std::string("cannot be opened: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Fail(why, "is not a regular file");
    // O_NONBLOCK: should the path be swapped for a FIFO after the check, open does not wait.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(why, std::string("cannot be opened: ") + std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(why, "is not a regular file");
    }
    auto tooLarge = [&] {
        ::close(fd);
        out.clear();
        return Fail(why, "is larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            out.clear();
            return Fail(why, std::string("read failed: ") + std::strerror(e));
        }
        if (n == 0) break;
        // The file may grow while it is read: the bound holds for what is read, too.
        if (out.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace qmx
