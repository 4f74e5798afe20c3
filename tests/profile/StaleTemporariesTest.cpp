// What killed saves leave beside save.bin is removed at start, and nothing else: not another
// name, not a folder or a link, not a file below the data folder, not a fresh file, and never
// the temporary of a process that is still writing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TempDataDir.h"
#include "profile/ProfileFiles.h"

namespace qmx::test {
namespace {
namespace fs = std::filesystem;

// A pid no process has now: a child that has exited and been reaped.
pid_t GonePid() {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

void MakeOld(const fs::path& p) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(2));
}

TEST(StaleTemporaries, OnlyOldRegularFilesOfGoneWritersWithTheSaveName) {
    TempDataDir dir;
    const std::string gone = std::to_string(GonePid());
    const std::string live = std::to_string(::getppid());
    struct Case {
        std::string name;
        char kind;  // 'f' file, 'd' folder, 'l' link to a file elsewhere
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {"save.bin.tmp." + gone + ".1", 'f', true, true},
        {"save.bin.tmp." + gone + ".27", 'f', true, true},
        {"save.bin.tmp." + live + ".1", 'f', true, false},       // its writer is alive
        {"save.bin.tmp." + gone + ".2", 'f', false, false},      // seconds old
        {"save.bin.tmp." + gone + ".3", 'd', true, false},       // a folder
        {"save.bin.tmp." + gone + ".4", 'l', true, false},       // a link
        {"save.bin.tmp." + gone + ".x", 'f', true, false},       // not the pattern
        {"save.bin.tmp." + gone + ".5.keep", 'f', true, false},  // a longer name
        {"save.bin.tmp." + gone, 'f', true, false},              // no counter
        {"save.bin.tmp.0.1", 'f', true, false},                  // no process is 0
        {"my.save.bin.tmp." + gone + ".1", 'f', true, false},    // another name
        {"save.bin.bad", 'f', true, false},
    };
    std::ofstream(dir.File("elsewhere")) << "x";
    for (const Case& c : cases) {
        fs::path p = dir.File(c.name);
        if (c.kind == 'f') std::ofstream(p) << "partial";
        if (c.kind == 'd') fs::create_directory(p);
        if (c.kind == 'l') fs::create_symlink(dir.File("elsewhere"), p);
        if (c.old && c.kind != 'l') MakeOld(p);
    }
    fs::create_directory(dir.File("replays"));
    const fs::path below = dir.File("replays/save.bin.tmp." + gone + ".1");
    std::ofstream(below) << "partial";
    MakeOld(below);

    int removed = RemoveStaleTemporaries(dir.SavePath());
    int want = 0;
    for (const Case& c : cases) {
        want += c.removed;
        EXPECT_EQ(fs::exists(fs::symlink_status(dir.File(c.name))), !c.removed) << c.name;
    }
    EXPECT_EQ(removed, want);
    EXPECT_TRUE(fs::exists(below)) << "only the save's own folder is looked at";
    EXPECT_TRUE(fs::exists(dir.File("elsewhere")));
}

}  // namespace
}  // namespace qmx::test
