// The log and the analytics file are opened as the saves are: a FIFO, a device, a folder or a
// symbolic link at the name is refused at once (nothing waits, nothing elsewhere grows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/FileAppend.h"
#include "platform/core/FileRotation.h"

namespace qmx::test {
namespace {
namespace fs = std::filesystem;

// Runs OpenForAppend and RotateIfLarge against real files, links, a FIFO and a folder in a scratch
// folder under the system's temporary directory. SetUp makes the folder anew for each test and
// puts elsewhere.txt in it, whose contents later show whether a write went through a link. Read
// returns a file's whole contents, or an empty string when it can't be opened, so a missing file
// fails a comparison instead of throwing.
class FileAppendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests in one process share the name, so the folder is cleared before use.
        dir = fs::temp_directory_path() / ("qmx-append-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "elsewhere.txt") << "kept\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir;
};

TEST_F(FileAppendTest, OnlyARegularFileAtTheNameIsOpened) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& at, const fs::path& dir);
        const char* why;  // empty: opened
    };
    const Case cases[] = {
        {"missing", [](const fs::path&, const fs::path&) {}, ""},
        {"regular", [](const fs::path& at, const fs::path&) { std::ofstream(at) << "old\n"; }, ""},
        {"fifo", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0644); },
         "is not a regular file"},
        {"folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
         "is not a regular file"},
        {"link to a file",
         [](const fs::path& at, const fs::path& d) { fs::create_symlink(d / "elsewhere.txt", at); },
         "is a symbolic link"},
        {"dangling link",
         [](const fs::path& at, const fs::path& d) { fs::create_symlink(d / "nowhere.txt", at); },
         "is a symbolic link"},
        {"link to a device",
         [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/null", at); },
         "is a symbolic link"},
    };
    for (const Case& c : cases) {
        fs::path at = dir / (std::string(c.name) + ".log");
        c.make(at, dir);
        std::string why;
        // Nobody reads the FIFO, so a plain blocking open for writing would hang the test here
        // rather than fail it.
        std::FILE* f = OpenForAppend(at.string(), &why);
        if (*c.why == 0) {
            ASSERT_NE(f, nullptr) << c.name << ": " << why;
            std::fputs("new\n", f);
            std::fclose(f);
            EXPECT_NE(Read(at).find("new\n"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(f, nullptr) << c.name;
            // A failed EXPECT doesn't leave the loop, so a file opened by mistake is closed before
            // the next case.
            if (f) std::fclose(f);
            EXPECT_EQ(why, c.why) << c.name;
        }
    }
    EXPECT_EQ(Read(dir / "elsewhere.txt"), "kept\n") << "nothing written through a link";
    EXPECT_FALSE(fs::exists(dir / "nowhere.txt")) << "a dangling link's target is not created";
}

TEST_F(FileAppendTest, AppendsAfterWhatIsThere) {
    std::ofstream(dir / "a.log") << "first\n";
    std::FILE* f = OpenForAppend((dir / "a.log").string());
    ASSERT_NE(f, nullptr);
    std::fputs("second\n", f);
    std::fclose(f);
    EXPECT_EQ(Read(dir / "a.log"), "first\nsecond\n");
}

TEST_F(FileAppendTest, RotationMovesOnlyARegularFile) {
    fs::path big = dir / "big.txt";
    // 2048 bytes is twice the limit passed below, so size alone would rotate both names: the link
    // is turned down for being a link.
    std::ofstream(big) << std::string(2048, 'x');
    fs::create_symlink(big, dir / "link.log");
    EXPECT_FALSE(RotateIfLarge((dir / "link.log").string(), 1024));
    EXPECT_TRUE(fs::is_symlink(dir / "link.log"));
    EXPECT_FALSE(fs::exists(dir / "link.log.1"));
    EXPECT_TRUE(RotateIfLarge(big.string(), 1024));
    EXPECT_TRUE(fs::exists(dir / "big.txt.1"));
}

}  // namespace
}  // namespace qmx::test
