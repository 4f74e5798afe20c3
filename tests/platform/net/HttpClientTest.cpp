// The HTTP client against a loopback server that answers, stalls or is not there: sending
// never waits, every request gets exactly one answer, and answers arrive only through Poll.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/net/HttpClient.h"

namespace qmx {
namespace {

using Clock = std::chrono::steady_clock;

struct LoopServer {
    httplib::Server server;
    int port = 0;
    std::thread thread;
    void Start() {
        // Binding happens here, before the thread starts, so `port` is already set when Start
        // returns and origin() needs no lock. Each test registers its handlers before calling
        // this.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // A stop before the loop runs would be lost, and the loop would never end.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopServer() {
        // The stop makes listen_after_bind return, which lets the join finish. The joinable check
        // covers a server that was never started. Leaving out the join would end the process,
        // since destroying a running std::thread calls std::terminate.
        server.stop();
        if (thread.joinable()) thread.join();
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// Polls until `n` answers ran or `seconds` passed.
int PollFor(HttpClient& client, int n, double seconds) {
    int ran = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (ran < n && Clock::now() < end) {
        // One Poll may run several answers, so the sum can pass `n`. Callers compare it for
        // equality, which also catches an extra answer in that Poll.
        ran += client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ran;
}

TEST(HttpClient, AnswersComeThroughPollWithStatusBodyAndHeaders) {
    LoopServer s;
    s.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 202;
        res.set_header("Retry-After", "7");
        res.set_content(req.get_header_value("X-Qmx-Name") + "|" + req.body, "text/plain");
    });
    s.Start();
    // A handler exists for /echo alone, so the 202 below also shows that the path given here is
    // not put in front of the request's path.
    HttpClient client(s.origin() + "/ignored/path");
    HttpResponse got;
    int calls = 0;
    // The explicit length 3 keeps the zero byte; without it the body would end after "a". The
    // reply is then "Rex|" plus these three bytes, 7 in all.
    client.Send({"POST", "/echo", {{"X-Qmx-Name", "Rex"}}, std::string("a\0b", 3)},
                [&](const HttpResponse& r) {
                    got = r;
                    ++calls;
                });
    // The request counts as pending until Poll has run its callback, even if the server has
    // already answered by now.
    EXPECT_EQ(client.pending(), 1);
    EXPECT_EQ(calls, 0);  // never from Send itself
    ASSERT_EQ(PollFor(client, 1, 5.0), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.status, 202);
    EXPECT_EQ(got.body, std::string("Rex|a\0b", 7));
    EXPECT_EQ(got.retryAfter, "7");
    EXPECT_EQ(client.pending(), 0);
}

TEST(HttpClient, NoServerAndASilentServerAnswerStatusZeroWithoutBlockingTheCaller) {
    LoopServer s;
    s.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // Longer than the 1 second timeout set below, so the client has to give up first.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        res.set_content("late", "text/plain");
    });
    s.Start();
    const int closed = [] {
        httplib::Server probe;
        return probe.bind_to_any_port("127.0.0.1");  // freed again when probe goes
    }();
    struct Case {
        std::string origin, path;
    } cases[] = {{"http://127.0.0.1:" + std::to_string(closed), "/"}, {s.origin(), "/slow"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin + c.path);
        HttpClient client(c.origin);
        HttpRequest req;
        req.path = c.path;
        req.timeoutSeconds = 1;
        HttpResponse got;
        // A value the client should not report, so the 0 checked below must have come through the
        // callback.
        got.status = -1;
        const auto before = Clock::now();
        client.Send(req, [&](const HttpResponse& r) { got = r; });
        client.Poll();
        // Send and one Poll together get 50 ms; waiting for the stalled server or its timeout
        // would take far longer.
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - before).count(), 0.05);
        ASSERT_EQ(PollFor(client, 1, 5.0), 1);
        EXPECT_EQ(got.status, 0);
        EXPECT_FALSE(got.error.empty());
    }
}

TEST(HttpClient, GoingAwayWithARequestInFlightDropsItsCallback) {
    LoopServer s;
    s.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("late", "text/plain");
    });
    s.Start();
    bool called = false;
    {
        // The inner block destroys the client while both requests wait on the 300 ms handler.
        // `called` lives outside it, so a callback run during destruction would still be seen.
        HttpClient client(s.origin());
        client.Send(HttpRequest{"GET", "/slow", {}, {}},
                    [&](const HttpResponse&) { called = true; });
        client.Send(HttpRequest{"GET", "/slow", {}, {}},
                    [&](const HttpResponse&) { called = true; });
    }
    EXPECT_FALSE(called);
}

TEST(HttpClient, PercentEncodingKeepsOnlyUnreservedBytes) {
    EXPECT_EQ(HttpClient::PercentEncode("Rex-1_a.b~"), "Rex-1_a.b~");
    EXPECT_EQ(HttpClient::PercentEncode("a b/\n%"), "a%20b%2F%0A%25");
    // Bytes from 0x80 up are negative where char is signed, so they must be encoded as unsigned
    // values. Each byte of the two-byte UTF-8 character gets its own escape.
    EXPECT_EQ(HttpClient::PercentEncode("\xC3\xA9"), "%C3%A9");
}

}  // namespace
}  // namespace qmx
