// The board client's outbox and sending against a loopback server made to fail in each way a
// board or the road to it can: a run stays on disk until the board has answered for it, leaves
// it once, waits longer after each failure, and the results' line says where it stands.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "services/BoardClient.h"
#include "services/Outbox.h"

namespace qmx {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string k_Device = "0123456789abcdef0123456789abcdef";

struct TempDir {
    std::string path;
    TempDir() {
        path = (fs::temp_directory_path() / ("qmx-board-client-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(s_Count++)))
                   .string();
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static inline int s_Count = 0;
};

TEST(Outbox, KeepsEachRunWholeOldestFirstAndSetsAsideWhatIsNotOne) {
    TempDir dir;
    Outbox box(dir.path);
    std::string error;
    const std::vector<uint8_t> replay = {'Q', 0, '\n', '\n', 255};
    const std::string first = box.Add(k_Device, "Rex\n\xC3\xA9 %", replay, error);
    const std::string second = box.Add(k_Device, "Ada", {1, 2, 3}, error);
    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    // A half-written file (a kill before the rename) is never taken for a run.
    std::ofstream(box.folder() + "/00000000000000000000-1-1.run.tmp") << "qmx-outbox 1\n";
    EXPECT_EQ(box.List(), (std::vector<std::string>{first, second}));
    OutboxEntry e;
    ASSERT_TRUE(box.Read(first, e));
    EXPECT_EQ(e.device, k_Device);
    EXPECT_EQ(e.name, "Rex\n\xC3\xA9 %");
    EXPECT_EQ(e.replay, replay);

    const std::string damaged[] = {"", "qmx-outbox 1\ndevice=\n\nbytes", "not an entry\n\nxx",
                                   "qmx-outbox 1\ndevice=" + k_Device + "\n\n"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        const std::string path = box.folder() + "/00000000000000000001-1-1.run";
        std::ofstream(path, std::ios::binary) << text;
        EXPECT_FALSE(box.Read(path, e));
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(fs::exists(path + ".bad"));
        fs::remove(path + ".bad");
    }
    box.Remove(first);
    EXPECT_EQ(box.List(), (std::vector<std::string>{second}));
}

// A board whose answer to POST /v1/runs the test sets; GET /v1/runs/ID answers "verified".
struct FaultBoard {
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::atomic<int> status{202};
    std::string body = R"({"run": 41, "status": "queued"})";
    std::string retryAfter;
    std::atomic<int> posts{0};
    std::string lastDevice, lastName;

    FaultBoard() {
        server.Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res) {
            ++posts;
            lastDevice = req.get_header_value("X-Qmx-Device");
            lastName = req.get_header_value("X-Qmx-Name");
            res.status = status;
            if (!retryAfter.empty()) res.set_header("Retry-After", retryAfter);
            res.set_content(body, "application/json");
        });
        server.Get(R"(/v1/runs/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(R"({"run": )" + std::string(req.matches[1]) +
                                R"(, "status": "verified", "board": "daily-2027-01-03",)"
                                R"( "score": 900, "rank": 12, "of": 340})",
                            "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // A stop before the loop runs would be lost, and the loop would never end.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultBoard() {
        server.stop();
        thread.join();
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// Ticks the client on a made-up clock until `done` holds or real seconds run out. The clock
// stands still while a request is out, so that how long loopback takes never shows in it.
template <typename Pred>
bool TickUntil(BoardClient& c, double& now, Pred done, double step = 0.05, double limit = 5.0) {
    const auto end = Clock::now() + std::chrono::duration<double>(limit);
    while (Clock::now() < end) {
        c.Tick(now);
        if (done()) return true;
        if (c.http().pending() == 0) now += step;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Until every request out has been answered (the clock kept still).
void Settle(BoardClient& c, double now) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (c.http().pending() > 0 && Clock::now() < end) {
        c.Tick(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(BoardClient, EachAnswerToASendKeepsOrDropsTheRunAndSaysSo) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool kept;
        SendStage stage;
        std::string line;
    } cases[] = {
        {"taken, then verified", 202, R"({"run": 41, "status": "queued"})", false,
         SendStage::Ranked, "World rank 12 of 340"},
        {"refused at the door", 409, R"({"error": "this ticket was used before"})", false,
         SendStage::Refused, "Not ranked: this ticket was used before"},
        {"server error", 500, "oops", true, SendStage::Waiting,
         "Not sent yet: the board is having trouble (500). It goes when the board answers."},
        {"garbage with 202", 202, "<html>hello</html>", true, SendStage::Waiting,
         "Not sent yet: the board's answer was not understood. It goes when the board "
         "answers."},
        {"busy", 429, R"({"error": "slow down"})", true, SendStage::Waiting,
         "Not sent yet: the board is busy. It goes when the board answers."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FaultBoard board;
        board.status = c.status;
        board.body = c.body;
        BoardClient client(board.origin(), dir.path, k_Device);
        double now = 0.0;
        client.Tick(now);
        client.Submit("Rex \xC3\xA9", {1, 2, 3, 4}, "daily-2027-01-03");
        EXPECT_EQ(client.stage(), SendStage::Sending);
        EXPECT_EQ(client.line(), "Sending\u2026");
        EXPECT_EQ(client.queued(), 1u);  // on disk before anything is sent
        ASSERT_TRUE(TickUntil(client, now, [&] { return client.stage() == c.stage; }));
        EXPECT_EQ(client.line(), c.line);
        EXPECT_EQ(client.queued(), c.kept ? 1u : 0u);
        EXPECT_EQ(board.posts, 1);
        EXPECT_EQ(board.lastDevice, k_Device);
        // Sent percent-encoded; cpp-httplib's server (the board's too) decodes header values.
        EXPECT_EQ(board.lastName, "Rex \xC3\xA9");
    }
}

TEST(BoardClient, AFailedSendWaitsLongerEachTimeAndGoesOnceTheBoardAnswers) {
    TempDir dir;
    FaultBoard board;
    board.status = 503;
    BoardClient client(board.origin(), dir.path, k_Device);
    double now = 0.0;
    client.Submit("Rex", {9, 9}, "open");
    // Sends at 0, then waits 2 s, then 4 s: three sends by t = 6.5, not four.
    const double until[] = {1.9, 2.1, 5.9, 6.5};
    const int expected[] = {1, 2, 2, 3};
    for (int i = 0; i < 4; ++i) {
        TickUntil(
            client, now, [&] { return now >= until[i]; }, 0.05);
        Settle(client, now);
        EXPECT_EQ(board.posts, expected[i]) << "at t = " << now;
    }
    board.status = 202;
    board.body = R"({"run": "7", "status": "queued"})";
    ASSERT_TRUE(TickUntil(
        client, now, [&] { return client.stage() == SendStage::Ranked; }, 0.5, 10.0));
    EXPECT_EQ(client.queued(), 0u);
    const int sent = board.posts;
    TickUntil(
        client, now, [] { return false; }, 1.0, 0.3);
    EXPECT_EQ(board.posts, sent);  // never again once taken
    EXPECT_EQ(client.Report()["run"], "7");
    EXPECT_EQ(client.Report()["rank"], 12);
}

TEST(BoardClient, RunsLeftFromAnEarlierProcessAreSentAtStartOldestFirst) {
    TempDir dir;
    FaultBoard board;
    std::string error;
    {
        Outbox box(dir.path);
        box.Add(k_Device, "First", {1}, error);
        box.Add(k_Device, "Second", {2}, error);
    }
    BoardClient client(board.origin(), dir.path, k_Device);
    double now = 0.0;
    ASSERT_TRUE(TickUntil(
        client, now, [&] { return client.queued() == 0; }, 0.5));
    EXPECT_EQ(board.posts, 2);
    EXPECT_EQ(board.lastName, "Second");
    EXPECT_EQ(client.stage(), SendStage::None);  // nothing on the results for old runs
}

}  // namespace
}  // namespace qmx
