/*
 * Reads profile files whole, replaces them atomically, clears temporaries left by dead processes
 * and moves bad files out of the way. WriteFileAtomically writes a temporary beside the target,
 * syncs it, renames it over the target and then syncs the folder. The temporary's name carries the
 * writer's pid, which RemoveStaleTemporaries reads back through TemporaryOwner to learn whether
 * that process still runs. The two must therefore agree on the name's shape.
 */
#include "profile/ProfileFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string_view>

#include "platform/core/FileRead.h"

namespace qmx {
namespace fs = std::filesystem;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    // Cleared first, so a failed read leaves an empty vector instead of the caller's earlier
    // bytes.
    bytes.clear();
    std::string text;
    if (!ReadRegularFile(path, text, k_MaxProfileBytes, &error)) return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

namespace {

// The folder's own entry must reach the disk for a rename in it to survive a power cut.
bool SyncFolder(const std::string& path, std::string& error) {
    std::string dir = fs::path(path).parent_path().string();
    // A bare file name has no parent path; its folder is the working directory.
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    if (!ok) error = "cannot sync the folder " + dir + ": " + std::strerror(errno);
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the data: if 6 of 10 bytes go out, the next round sends the
        // 4 from offset 6.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same offset is tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    // A unique name, created only when nothing (not even a dangling link) has it yet.
    static unsigned s_Counter = 0;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++s_Counter);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name already taken is worth another attempt with the next number; a missing
        // folder or a refused permission would fail the same way each time.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    // The rename must not reach the disk before the data does.
    ok = ok && ::fsync(fd) == 0;
    if (!ok) error = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
    // The descriptor is closed even after a failed write, but the first error is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot close " + tmp + ": " + std::strerror(errno);
    }
    // The temporary sits in the target's own folder, hence normally on the same file system, which
    // rename needs. Until this step the old file is untouched.
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot replace " + path + ": " + std::strerror(errno);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The new file is in place; a failed folder sync only means a power cut might undo it.
    std::string why;
    // Here error is filled although the result is true, so callers must judge success by the
    // return value, not by an empty error.
    if (!SyncFolder(path, why)) error = why;
    return true;
}

namespace {
bool AllDigits(std::string_view s) {
    return !s.empty() && s.size() <= 19 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The pid of a name "<base>.tmp.<pid>.<n>", or 0 when the name is not of that shape.
long TemporaryOwner(std::string_view name, std::string_view base) {
    const std::string_view mark = ".tmp.";
    if (name.size() <= base.size() + mark.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), mark.size()) != mark)
        return 0;
    // With base "save.bin", the name "save.bin.tmp.4242.7" leaves "4242.7" and gives 4242;
    // "save.bin.tmp.4242" has no second number and gives 0.
    std::string_view rest = name.substr(base.size() + mark.size());
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos || !AllDigits(rest.substr(0, dot)) ||
        !AllDigits(rest.substr(dot + 1)))
        return 0;
    long pid = std::strtol(std::string(rest.substr(0, dot)).c_str(), nullptr, 10);
    // Zero would make kill address the caller's process group, and a value beyond pid_t would be
    // narrowed to some other process's number.
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? pid : 0;
}
}  // namespace

int RemoveStaleTemporaries(const std::string& path, int minAgeSeconds) {
    fs::path target(path);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string base = target.filename().string();
    const time_t now = ::time(nullptr);
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened, or an error while stepping, ends the loop quietly with the
    // count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        long pid = TemporaryOwner(name, base);
        if (pid == 0) continue;
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link with a matching name is skipped, as
        // a folder is.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // With a minimum of 60, a file changed 59 seconds ago is kept and one of 60 seconds goes
        // on to the process check.
        if (now - st.st_mtime < minAgeSeconds) continue;
        // Signal 0 only asks: EPERM means a live process of another user.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        // Reached only when no process has that pid. If the number has been reused by a live one,
        // the file stays for a later call.
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool MoveFileAside(const std::string& path, std::string& movedTo, std::string& error) {
    std::error_code ec;
    for (int i = 0; i < 1000; ++i) {
        std::string target = path + ".bad" + (i == 0 ? "" : "." + std::to_string(i));
        // rename would overwrite an earlier bad file, so a free name is sought: with ".bad" and
        // ".bad.1" present, ".bad.2" is used. A dangling link counts as taken too.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(path, target, ec);
        // A failed rename ends the search, and movedTo keeps its old value.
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
