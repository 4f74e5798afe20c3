// The log as a file reader sees it: repeats counted instead of written, debug lines only on
// request, and a log file that cannot be opened said on stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/core/Log.h"

namespace qmx::test {
namespace {

class LogFileTest : public ::testing::Test {
protected:
    // The folder carries the process id, so test processes running side by side do not share a
    // file. Log settings are static, so TearDown puts them back, and it deals with the file before
    // its folder is removed.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("qmx-log-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = (dir / "qmx.log").string();
        Log::SetEchoToStderr(false);
        Log::SetFile(file);
    }
    void TearDown() override {
        Log::SetFile("");
        Log::SetDebug(false);
        Log::SetEchoToStderr(true);
        std::filesystem::remove_all(dir);
    }
    // Reads the file from the start on each call. Tests call it while the log is still writing
    // there, so they pass only if a line is in the file as soon as it is logged.
    std::vector<std::string> Lines() {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::filesystem::path dir;
    std::string file;
};

TEST_F(LogFileTest, ARepeatedErrorIsWrittenOnceAndCountedAtTheEnd) {
    LogCapture capture;
    // Gives 1500 errors, 750 warnings on the even frames and 1500 infos: 3750 messages for the
    // capture, but 1 + 1 + 1500 = 1502 lines in the file.
    for (int frame = 0; frame < 1500; ++frame) {
        Log::Error("GameHud.json: entity 'Hud' field 'x': expected a number");
        if (frame % 2 == 0) Log::Warning("no slider named Volume");
        Log::Info("frame");  // narration is never folded
    }
    EXPECT_EQ(capture.Lines().size(), 1500u * 2 + 750u) << "tests still see every message";
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u + 1500u);
    EXPECT_EQ(lines[0], "[error] GameHud.json: entity 'Hud' field 'x': expected a number");
    EXPECT_EQ(lines[1], "[warning] no slider named Volume");
    Log::SetFile("");  // closing reports the counts
    lines = Lines();
    ASSERT_EQ(lines.size(), 4u + 1500u);
    // The first of each was written in full, so the counts are 1500 - 1 and 750 - 1.
    EXPECT_EQ(lines[lines.size() - 2],
              "[error] repeated 1499 more times: GameHud.json: entity 'Hud' field 'x': expected "
              "a number");
    EXPECT_EQ(lines.back(), "[warning] repeated 749 more times: no slider named Volume");
}

TEST_F(LogFileTest, DebugLinesOnlyWhenAskedFor) {
    LogCapture capture;
    Log::Debug("ObjectDetected: true");
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(capture.Lines().empty());
    // Turning debug on does not bring back the earlier message: the file then holds just the
    // second.
    Log::SetDebug(true);
    Log::Debug("ObjectDetected: false");
    EXPECT_EQ(Lines(), std::vector<std::string>{"[debug] ObjectDetected: false"});
}

TEST_F(LogFileTest, ALogFileThatCannotBeOpenedIsSaidOnStderr) {
    std::filesystem::create_directory(dir / "taken.log");  // a folder where the file would go
    Log::SetEchoToStderr(true);
    ::testing::internal::CaptureStderr();
    // The warning comes out during this call, so the capture of stderr starts before it, with the
    // echo that SetUp turned off back on.
    Log::SetFile((dir / "taken.log").string());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[warning] Cannot open the log file " + (dir / "taken.log").string()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("the log goes to stderr only"), std::string::npos) << err;
}

}  // namespace
}  // namespace qmx::test
