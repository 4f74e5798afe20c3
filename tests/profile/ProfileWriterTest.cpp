// The profile writer thread: saves land in order, failures come back to the game thread, and
// a process killed at any moment leaves a profile that reads and is no older than the last
// save that completed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "TempDataDir.h"
#include "profile/PlayerData.h"
#include "profile/ProfileFiles.h"
#include "profile/ProfileWriter.h"
#include "profile/SaveCodec.h"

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

TEST(ProfileWriter, AKillMidSaveLeavesAReadableProfileNoOlderThanTheLastCompletedSave) {
    TempDataDir dir;
    const std::string path = dir.File("save.bin");
    // The child's count of completed saves, where the parent can read it after the kill.
    auto* completed = static_cast<std::atomic<int32_t>*>(mmap(nullptr, sizeof(std::atomic<int32_t>),
                                                              PROT_READ | PROT_WRITE,
                                                              MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(completed, MAP_FAILED);
    ProfileWriter::Get().Wait();  // nothing of this process is mid-write when it forks
    std::mt19937 random(7);
    int32_t next = 1;
    for (int round = 0; round < 12; ++round) {
        completed->store(0);
        const int32_t first = next;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves back to back, each waited for, as fast as the disk allows.
            ProfileWriter writer;
            auto start = std::chrono::steady_clock::now();
            for (int32_t n = first;; ++n) {
                writer.Submit(path, SaveNumber(n));
                if (!writer.Wait()) _exit(2);
                completed->store(n);
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) _exit(3);
            }
        }
        // Kill it somewhere inside a write: after at least one save, at a varying moment.
        while (completed->load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        kill(child, SIGKILL);
        int status = 0;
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
