#include "platform/core/FileAppend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qmx {

std::FILE* OpenForAppend(const std::string& path, std::string* why) {
    auto fail = [&](const std::string& text) -> std::FILE* {
        if (why) *why = text;
        return nullptr;
    };
    // O_NONBLOCK: a FIFO with no reader would otherwise hold the start for ever.
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                    0644);
    if (fd < 0) {
        int e = errno;
        struct stat st {};
        if (e == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return fail("is a symbolic link");
        // A FIFO with no reader refuses a non-blocking writer with ENXIO.
        if (e == ENXIO || (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)))
            return fail("is not a regular file");
        return fail(std::strerror(e));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("is not a regular file");
    }
    // Writes to a regular file block only on the disk; clear the flag for plain stdio use.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        int e = errno;
        ::close(fd);
        return fail(std::strerror(e));
    }
    return file;
}

}  // namespace qmx
