// The verifier's child process, with stand-ins for the game: whatever the child does (hang,
// spin, crash, write nonsense, claim other figures), the verdict comes back in budget, says
// why, and never verifies what was not shown to match.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "board/Verifier.h"
#include "run/ReplayCodec.h"

namespace qmx::board {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t k_RunHash = 0xabcdef0123456789ull;

class VerifierTest : public ::testing::Test {
protected:
    fs::path dir;
    VerifierSettings settings;
    Job job;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qmx-verifier-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "work");
        settings.workDir = (dir / "work").string();
        settings.baseCpuSeconds = 1.0;
        settings.cpuSecondsPerStep = 0.0;
        settings.wallExtraSeconds = 0.0;
        job.run = 1;
        job.stepLimit = 5000;
        job.steps = 900;
        job.score = 120;
        job.distance = 130.5;
        job.fruit = 9;
        job.premium = 1;
        // A file as the game seals it, its run's own fingerprint k_RunHash.
        Replay r;
        r.seed = 77;
        r.character = "Trex";
        r.theme = "Day";
        r.rule = "Normal";
        r.result = {120, 130.5f, 9, 1, 0, 900};
        ReplayCodec::SealWith(r, k_RunHash);
        job.stateHash = r.result.stateHash;
        job.replay = ReplayCodec::Encode(r);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A stand-in game: a shell script; "$REPORT" is the path after --report.
    void Game(const std::string& body) {
        const fs::path path = dir / "game.sh";
        std::ofstream(path) << "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = --report ] && "
                               "REPORT=$2; shift; done\n"
                            << body << "\n";
        chmod(path.c_str(), 0700);
        settings.game = path.string();
    }
    static std::string Report(int score, const char* hash, int steps, bool matches) {
        return "cat > \"$REPORT\" <<EOF\n{\"run\": {\"score\": " + std::to_string(score) +
               ", \"distance\": 130.5, \"coins\": 9, \"premium\": 1, \"stateHash\": \"" + hash +
               "\"}, \"replay\": {\"matches\": " + (matches ? "true" : "false") +
               ", \"steps\": " + std::to_string(steps) + "}}\nEOF";
    }
};

TEST_F(VerifierTest, VerifiesOnlyWhatThePlayedRunShows) {
    struct Case {
        const char* what;
        std::string game;
        const char* kind;  // "" verified
    };
    const Case cases[] = {
        {"the same figures", Report(120, "abcdef0123456789", 900, true), ""},
        {"another score", Report(121, "abcdef0123456789", 900, false), "score"},
        {"another fingerprint", Report(120, "abcdef0123456788", 900, false), "fingerprint"},
        {"another end", Report(120, "abcdef0123456789", 899, false), "end_step"},
        {"the game says no", Report(120, "abcdef0123456789", 900, false), "mismatch"},
        {"a report of nonsense", "echo '{\"run\": 3' > \"$REPORT\"", "unfinished"},
        {"no report", "exit 0", "unfinished"},
        {"a replay it cannot read", "exit 2", "not_replay"},
        {"a crash", "kill -SEGV $$", "crash"},
        {"a hang", "sleep 30", "budget"},
        {"a spin", "while :; do :; done", "budget"},
    };
    for (const Case& c : cases) {
        Game(c.game);
        const auto started = std::chrono::steady_clock::now();
        Verdict v = VerifyRun(job, settings, nullptr);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(v.verified, std::string(c.kind).empty()) << c.what << ": " << v.reason;
        EXPECT_EQ(v.reasonKind, c.kind) << c.what << ": " << v.reason;
        EXPECT_LT(took, 6.0) << c.what;
        if (v.verified) {
            EXPECT_EQ(v.score, 120);
        } else {
            EXPECT_FALSE(v.reason.empty()) << c.what;
        }
    }
    // Nothing left behind in the work folder.
    EXPECT_TRUE(fs::is_empty(dir / "work"));
}

TEST_F(VerifierTest, TheChildGetsItsLimitsAndOnlyItsOwnFolder) {
    // The stand-in writes down the limits it was given and where its data folder is.
    Game(
        "ulimit -t > \"$REPORT.cpu\"; ulimit -v > \"$REPORT.mem\"; echo \"$HOME\" > "
        "\"$REPORT.home\"; "
        "cp \"$REPORT.cpu\" \"$REPORT.mem\" \"$REPORT.home\" " +
        (dir / "").string() + "; " + Report(120, "abcdef0123456789", 900, true));
    settings.memoryBytes = 512ull << 20;
    ASSERT_TRUE(VerifyRun(job, settings, nullptr).verified);
    auto read = [&](const char* name) {
        std::ifstream in(dir / (std::string("report.json") + name));
        std::string s;
        std::getline(in, s);
        return s;
    };
    EXPECT_EQ(read(".cpu"), "1");
    EXPECT_EQ(read(".mem"), std::to_string(512 * 1024));
    EXPECT_EQ(read(".home").rfind(settings.workDir, 0), 0u) << read(".home");
}

TEST_F(VerifierTest, ARunLongerThanItsTicketIsNotPlayed) {
    Game("touch " + (dir / "played").string() + "; " + Report(120, "abcdef0123456789", 900, true));
    job.steps = 6000;
    Verdict v = VerifyRun(job, settings, nullptr);
    EXPECT_EQ(v.reasonKind, "too_long");
    EXPECT_FALSE(fs::exists(dir / "played"));
}

}  // namespace
}  // namespace qmx::board
