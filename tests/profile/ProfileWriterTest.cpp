// The profile writer thread: saves land in order, failures come back to the game thread, and
// a process killed at any moment leaves a profile that reads and is no older than the last
// save that completed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempDataDir.h"
#include "profile/PlayerData.h"
#include "profile/ProfileFiles.h"
#include "profile/ProfileWriter.h"
#include "profile/SaveCodec.h"

extern char** environ;

namespace qmx::test {
namespace {

// A profile whose coins say which save it is; the long name makes each write take a while.
std::vector<uint8_t> SaveNumber(int32_t n) {
    PlayerData d;
    d.coins = n;
    d.previousName.assign(256 * 1024, 'x');
    return EncodeSave(d);
}

// The save number on the disk, or -1 when the file is missing, -2 when it does not decode.
int32_t NumberOnDisk(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) return -1;
    PlayerData d;
    if (!DecodeSave(bytes.data(), bytes.size(), d).ok()) return -2;
    return d.coins;
}

TEST(ProfileWriter, WritesInOrderAndReportsFailuresToTheCaller) {
    TempDataDir dir;
    ProfileWriter writer;
    const std::string path = dir.File("save.bin");
    for (int32_t i = 1; i <= 30; ++i) writer.Submit(path, SaveNumber(i));  // none waits
    EXPECT_TRUE(writer.Wait());
    EXPECT_EQ(writer.CompletedWrites(), 30u);
    EXPECT_EQ(writer.SucceededWrites(), 30u);
    EXPECT_EQ(NumberOnDisk(path), 30);

    // A write that fails (a folder in the way of the file) is reported to the caller, once,
    // and the next write goes ahead.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path + "/inside");
    writer.Submit(path, SaveNumber(31));
    EXPECT_FALSE(writer.Wait());
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    std::vector<std::string> errors = writer.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("save.bin"), std::string::npos) << errors[0];
    EXPECT_TRUE(writer.TakeErrors().empty());
    std::filesystem::remove_all(path);
    writer.Submit(path, SaveNumber(32));
    EXPECT_TRUE(writer.Wait());
    EXPECT_EQ(NumberOnDisk(path), 32);
    EXPECT_EQ(writer.SucceededWrites(), 31u);
}

// The saving process of the kill test below: this test binary started again on this test
// alone, with QMX_SAVING_CHILD="PATH FIRST COUNTER". It saves PATH back to back from save
// number FIRST, each waited for, and writes the number of the last completed one into the
// shared COUNTER file, until it is killed. Run as an ordinary test (no variable) it makes a
// short run of the same saves and checks that each lands.
TEST(ProfileWriterChild, SavesBackToBackEachLanding) {
    const char* childJob = std::getenv("QMX_SAVING_CHILD");
    if (!childJob) {
        TempDataDir dir;
        ProfileWriter writer;
        for (int32_t n = 1; n <= 5; ++n) {
            writer.Submit(dir.File("save.bin"), SaveNumber(n));
            ASSERT_TRUE(writer.Wait());
            EXPECT_EQ(NumberOnDisk(dir.File("save.bin")), n);
        }
        return;
    }
    char path[4096], counter[4096];
    int32_t first = 0;
    if (std::sscanf(childJob, "%4095s %d %4095s", path, &first, counter) != 3) _exit(4);
    int fd = open(counter, O_RDWR);
    if (fd < 0) _exit(5);
    auto* completed = static_cast<std::atomic<int32_t>*>(
        mmap(nullptr, sizeof(std::atomic<int32_t>), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (completed == MAP_FAILED) _exit(6);
    ProfileWriter writer;
    auto start = std::chrono::steady_clock::now();
    for (int32_t n = first;; ++n) {
        writer.Submit(path, SaveNumber(n));
        if (!writer.Wait()) _exit(2);
        completed->store(n);
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) _exit(3);
    }
}

// The saving process is started afresh (posix_spawn of this binary), never forked: a child
// forked from a process with threads may only make async-signal-safe calls, and this one
// allocates and starts a thread. (A forked child deadlocked now and then under the address
// sanitizer, whose allocator lock another thread held at the fork.)
TEST(ProfileWriter, AKillMidSaveLeavesAReadableProfileNoOlderThanTheLastCompletedSave) {
    TempDataDir dir;
    const std::string path = dir.File("save.bin");
    // The child's count of completed saves, where the parent can read it after the kill.
    const std::string counter = dir.File("completed");
    int fd = open(counter.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, sizeof(std::atomic<int32_t>)), 0);
    auto* completed = static_cast<std::atomic<int32_t>*>(
        mmap(nullptr, sizeof(std::atomic<int32_t>), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    close(fd);
    ASSERT_NE(completed, MAP_FAILED);
    std::mt19937 random(7);
    int32_t next = 1;
    for (int round = 0; round < 12; ++round) {
        completed->store(0);
        const std::string childJob =
            "QMX_SAVING_CHILD=" + path + " " + std::to_string(next) + " " + counter;
        std::vector<std::string> env{childJob};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "QMX_SAVING_CHILD=", 17) != 0) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = "qmx_tests", filter = "--gtest_filter=ProfileWriterChild.*";
        char* argv[] = {self.data(), filter.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned =
            posix_spawn(&child, "/proc/self/exe", &quiet, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&quiet);
        ASSERT_EQ(spawned, 0) << std::strerror(spawned);
        // Kill it somewhere inside a write: after at least one save, at a varying moment.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (completed->load() == 0 && std::chrono::steady_clock::now() < deadline &&
               waitpid(child, &status, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (completed->load() == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "round " << round << ": the saving process completed no save";
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;
        int32_t last = completed->load();
        int32_t onDisk = NumberOnDisk(path);
        // The completed save, or the one that was being written when the kill came.
        EXPECT_GE(onDisk, last) << "round " << round;
        EXPECT_LE(onDisk, last + 1) << "round " << round;
        next = std::max(last, onDisk) + 1;
        // The profile loads as the game would load it.
        PlayerData::ResetForTests();
        PlayerData::Create();
        EXPECT_EQ(PlayerData::Get().coins, onDisk);
        EXPECT_FALSE(dir.Exists("save.bin.bad"));
    }
    munmap(completed, sizeof(std::atomic<int32_t>));
}

}  // namespace
}  // namespace qmx::test
