// The PostgreSQL store against a real server (tests/board/with_pg.py starts one and passes its
// URL in QMX_BOARD_PG_URL). Every test starts from an empty database.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "board/PgStore.h"
#include "board/Schema.h"
// The promises every store keeps, run here on PostgreSQL as well (the suite's own file
// instantiates it on SQLite).
#include "../board/StoreTest.cpp"

namespace qmx::board {
namespace {

std::string Url() {
    const char* url = std::getenv("QMX_BOARD_PG_URL");
    return url ? url : "";
}

// A plain connection of the test's own, for resetting and for looking at the tables directly.
class Admin {
public:
    explicit Admin(const std::string& url = Url()) : m_Conn(PQconnectdb(url.c_str())) {
        PQsetNoticeProcessor(
            m_Conn, [](void*, const char*) {}, nullptr);  // DROP ... CASCADE's notes
    }
    ~Admin() { PQfinish(m_Conn); }
    std::string One(const char* sql) {
        PGresult* r = PQexec(m_Conn, sql);
        ExecStatusType st = PQresultStatus(r);
        std::string out = st == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        std::string err = PQresultErrorMessage(r);
        PQclear(r);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) ADD_FAILURE() << sql << ": " << err;
        return out;
    }

private:
    PGconn* m_Conn;
};

class PgStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Url().empty()) << "run through tests/board/with_pg.py (QMX_BOARD_PG_URL)";
        Admin().One("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
        store = std::make_unique<PgStore>(Url());
        ASSERT_EQ(store->Migrate(), 0);
    }

    NewRun MakeRun(const std::string& device, int32_t score, const std::string& board = "open") {
        NewRun r;
        r.device = device;
        r.name = "Rex";
        r.board = board;
        r.nonce = "nonce-" + std::to_string(++nonces);
        r.ticketIssued = 1000;
        r.ticketExpires = 100000;
        r.submitted = 2000;
        r.stepLimit = 18000;
        r.score = score;
        r.distance = score / 10.0;
        r.fruit = 3;
        r.premium = 1;
        r.stateHash = 0x8000000000000001ull;  // the top bit set: stored as a negative bigint
        r.steps = 900;
        r.replay = {'Q', 0, 'M', 0xff, 0};
        return r;
    }
    int64_t Queue(const std::string& device, int32_t score, const std::string& board = "open") {
        Submitted s = store->Submit(MakeRun(device, score, board));
        EXPECT_EQ(s.outcome, SubmitOutcome::Queued);
        return s.run;
    }
    // Claims the next run for `worker` and finishes it with the verdict.
    int64_t Settle(bool verified, const std::string& kind = "score") {
        auto job = store->Claim("w", 5000, 60000);
        EXPECT_TRUE(job.has_value());
        if (!job) return 0;
        Verdict v{
            verified,     verified ? "" : "score 10 != 20", verified ? "" : kind, 40, job->score,
            job->distance};
        EXPECT_TRUE(store->Finish(job->run, "w", 5001, v));
        return job->run;
    }

    std::unique_ptr<PgStore> store;
    int nonces = 0;
};

TEST_F(PgStoreTest, MigratesOnceAndRefusesANewerSchema) {
    EXPECT_EQ(store->SchemaVersion(), k_SchemaVersion);
    EXPECT_EQ(store->Migrate(), k_SchemaVersion);  // nothing left to do
    Admin().One("UPDATE schema_version SET version = 99");
    EXPECT_THROW(store->Migrate(), std::runtime_error);

    // Many processes starting on an empty database at once: one migrates, the others wait and
    // find it done.
    Admin().One("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
    std::vector<std::thread> threads;
    std::atomic<int> fresh{0}, failed{0};
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            try {
                if (PgStore(Url(), 1).Migrate() == 0) ++fresh;
            } catch (const std::exception&) {
                ++failed;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(fresh.load(), 1);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(Admin().One("SELECT COUNT(*) FROM schema_version"), "1");
}

TEST_F(PgStoreTest, ATicketIsUsedOnceAndItsRunKeepsEveryField) {
    NewRun run = MakeRun("dev-a", 1234);
    run.name = "O'Brien\"); DROP TABLE runs; --";
    run.replay.assign(64 * 1024, 0);  // the largest replay the door lets in, zero bytes included
    run.replay[7] = 0x5c;
    Submitted first = store->Submit(run);
    ASSERT_EQ(first.outcome, SubmitOutcome::Queued);
    run.device = "dev-b";  // the same ticket from elsewhere
    EXPECT_EQ(store->Submit(run).outcome, SubmitOutcome::TicketUsed);
    EXPECT_EQ(Admin().One("SELECT COUNT(*) FROM runs"), "1");

    auto job = store->Claim("w", 5000, 1000);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->run, first.run);
    EXPECT_EQ(job->attempts, 1);
    EXPECT_EQ(job->stateHash, 0x8000000000000001ull);
    EXPECT_EQ(job->score, 1234);
    EXPECT_DOUBLE_EQ(job->distance, 123.4);
    EXPECT_EQ(job->steps, 900u);
    EXPECT_EQ(job->stepLimit, 18000);
    EXPECT_EQ(job->replay, run.replay);
    ASSERT_TRUE(
        store->Finish(job->run, "w", 5001, Verdict{true, "", "", 12, job->score, job->distance}));
    auto replay = store->VerifiedReplay(first.run);
    ASSERT_TRUE(replay);
    EXPECT_EQ(*replay, run.replay);
    EXPECT_EQ(store->Page("open", 10, "", 0).top.at(0).name, "O'Brien\"); DROP TABLE runs; --");

    // Forgotten nonces are only those that expired.
    NewRun later = MakeRun("dev-a", 1);
    later.ticketExpires = 900000;
    ASSERT_EQ(store->Submit(later).outcome, SubmitOutcome::Queued);
    store->ForgetTickets(200000);
    EXPECT_EQ(Admin().One("SELECT COUNT(*) FROM tickets_used"), "1");
    EXPECT_EQ(store->Submit(later).outcome, SubmitOutcome::TicketUsed);
}

TEST_F(PgStoreTest, LeasesHandARunToOneWorkerAtATime) {
    int64_t a = Queue("d1", 10), b = Queue("d2", 20);
    auto first = store->Claim("w1", 1000, 500);
    auto second = store->Claim("w2", 1000, 500);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->run, a);  // oldest first
    EXPECT_EQ(second->run, b);
    EXPECT_FALSE(store->Claim("w3", 1400, 500));  // both leases still live

    EXPECT_FALSE(store->Renew(a, "w2", 1400, 500));  // not w2's
    EXPECT_TRUE(store->Renew(a, "w1", 1400, 500));   // now until 1900
    Verdict ok{true, "", "", 30};
    EXPECT_FALSE(store->Finish(a, "w2", 1450, ok));

    // w2 went quiet: after its lease another worker takes the run, and w2 can no longer end it.
    auto retaken = store->Claim("w3", 1600, 500);
    ASSERT_TRUE(retaken);
    EXPECT_EQ(retaken->run, b);
    EXPECT_EQ(retaken->attempts, 2);
    EXPECT_FALSE(store->Finish(b, "w2", 1601, ok));
    EXPECT_TRUE(store->Finish(b, "w3", 1602, ok));
    EXPECT_FALSE(store->Finish(b, "w3", 1603, ok));  // once only

    // A worker whose lease ran out cannot finish even if nobody took the run meanwhile.
    EXPECT_FALSE(store->Finish(a, "w1", 1901, ok));
    EXPECT_TRUE(store->Claim("w1", 1901, 500));
}

TEST_F(PgStoreTest, ManyWorkersOnManyConnectionsFinishEachRunOnce) {
    constexpr int k_Runs = 300, k_Workers = 8;
    for (int i = 0; i < k_Runs; ++i) Queue("d" + std::to_string(i % 40), i);
    std::mutex mutex;
    std::map<int64_t, int> finished;
    std::atomic<int> claims{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < k_Workers; ++w) {
        workers.emplace_back([&, w] {
            PgStore own(Url(), 1);  // each worker its own process-like connection
            std::string name = "w" + std::to_string(w);
            while (auto job = own.Claim(name, 10000, 60000)) {
                ++claims;
                bool ok = own.Finish(job->run, name, 10001,
                                     Verdict{job->score % 7 != 0, "x", "score", 1,
                                             job->score + 1000, job->distance});
                std::lock_guard lock(mutex);
                finished[job->run] += ok ? 1 : 0;
            }
        });
    }
    for (auto& t : workers) t.join();
    EXPECT_EQ(claims.load(), k_Runs);
    ASSERT_EQ(finished.size(), static_cast<size_t>(k_Runs));
    for (const auto& [run, times] : finished) EXPECT_EQ(times, 1) << "run " << run;
    Metrics m = store->ReadMetrics(10002);
    EXPECT_EQ(m.queued + m.verifying, 0);
    int refusedRuns = (k_Runs + 6) / 7;  // scores 0, 7, 14, ...
    EXPECT_EQ(m.verified, k_Runs - refusedRuns);
    ASSERT_EQ(m.refused.size(), 1u);
    EXPECT_EQ(m.refused[0].second, refusedRuns);
    EXPECT_EQ(m.verifyCount, k_Runs);
    EXPECT_DOUBLE_EQ(m.verifySecondsSum, k_Runs * 0.001);
    BoardPage page = store->Page("open", 1, "", 0);
    EXPECT_EQ(page.size, 40);                     // one entry per device
    EXPECT_EQ(page.top.at(0).score, 299 + 1000);  // the re-simulated figure is what ranks
}

TEST_F(PgStoreTest, ABoardKeepsEachDevicesBestInOrder) {
    struct Case {
        const char* device;
        int32_t score;
        bool verified;
    };
    // In submission order; the board after them, best first: e 900, b 700 (run 3, earlier than
    // c's equal 700), c 700, a 500 (its later 500 does not move it, its 300 does not replace it).
    const Case cases[] = {{"a", 500, true}, {"b", 100, true},  {"b", 700, true}, {"c", 700, true},
                          {"a", 300, true}, {"d", 990, false}, {"e", 900, true}, {"a", 500, true}};
    std::vector<int64_t> runs;
    for (const Case& c : cases) runs.push_back(Queue(c.device, c.score));
    for (const Case& c : cases) Settle(c.verified);
    Queue("a", 5000, "daily-2027-01-03");  // another board, and never verified

    BoardPage page = store->Page("open", 10, "a", 1);
    EXPECT_EQ(page.size, 4);
    std::vector<std::pair<int32_t, int64_t>> got;
    for (const Entry& e : page.top) got.push_back({e.score, e.run});
    std::vector<std::pair<int32_t, int64_t>> want = {
        {900, runs[6]}, {700, runs[2]}, {700, runs[3]}, {500, runs[0]}};
    EXPECT_EQ(got, want);
    for (size_t i = 0; i < page.top.size(); ++i)
        EXPECT_EQ(page.top[i].rank, static_cast<int64_t>(i + 1));
    // Around "a" (last place) with one either side: c and a.
    ASSERT_EQ(page.around.size(), 2u);
    EXPECT_EQ(page.around[0].rank, 3);
    EXPECT_EQ(page.around[1].run, runs[0]);
    EXPECT_TRUE(store->Page("open", 2, "nobody", 1).around.empty());
    EXPECT_EQ(store->Page("open", 2, "", 0).top.size(), 2u);

    auto info = store->Run(runs[3]);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, RunStatus::Verified);
    EXPECT_EQ(info->rank, 3);
    EXPECT_EQ(info->of, 4);
    auto refused = store->Run(runs[5]);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, RunStatus::Refused);
    EXPECT_EQ(refused->reason, "score 10 != 20");
    EXPECT_FALSE(refused->rank);
    EXPECT_FALSE(store->VerifiedReplay(runs[5]));
    EXPECT_FALSE(store->Run(999999));

    // A player's data deletion: their entries and runs, nobody else's.
    EXPECT_EQ(store->DeleteDevice("a"), 3 + 1 + 1);  // three runs here, one elsewhere, one entry
    EXPECT_FALSE(store->Run(runs[0]));
    EXPECT_EQ(store->Page("open", 10, "", 0).size, 3);
    EXPECT_EQ(store->DeleteDevice("a"), 0);
}

TEST_F(PgStoreTest, RefusalsAreCountedByKindAtTheDoorAndAfterVerification) {
    store->CountRefusal("ticket-used");
    store->CountRefusal("ticket-used");
    store->CountRefusal("too-fast");
    Queue("d", 1);
    Settle(false, "fingerprint");
    Metrics m = store->ReadMetrics(6000);
    std::map<std::string, int64_t> by(m.refused.begin(), m.refused.end());
    EXPECT_EQ(by, (std::map<std::string, int64_t>{
                      {"fingerprint", 1}, {"ticket-used", 2}, {"too-fast", 1}}));
    EXPECT_EQ(m.verified, 0);
    EXPECT_EQ(m.verifyCount, 1);
}

INSTANTIATE_TEST_SUITE_P(OnPostgresql, StoreTest,
                         ::testing::Values(BackEnd{
                             "Postgresql",
                             [](const std::string&) -> std::unique_ptr<Store> {
                                 Admin().One(
                                     "DROP SCHEMA public CASCADE;"
                                     " CREATE SCHEMA public");
                                 return std::make_unique<PgStore>(Url());
                             }}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PgStoreTest, ADatabaseAwayForAWhileFailsCallsAndIsUsedAgainOnceBack) {
    PgStore small(Url(), 2);
    // From another database: a database cannot close its doors to its own session.
    const std::string url = Url();
    Admin admin(url.substr(0, url.rfind('/')) + "/postgres");
    admin.One("ALTER DATABASE board WITH ALLOW_CONNECTIONS false");
    admin.One("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = 'board'");
    // More failing calls than the pool has connections: each fails at once and none is kept
    // waiting for a connection lost on the way (a call that hangs fails the wait below).
    auto failures = std::make_shared<std::atomic<int>>(0);
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([&small, failures, done] {
        for (int i = 0; i < 6; ++i) {
            try {
                small.ReadMetrics(0);
            } catch (const std::runtime_error&) {
                ++*failures;
            }
        }
        *done = true;
    }).detach();
    for (int i = 0; i < 200 && !*done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    admin.One("ALTER DATABASE board WITH ALLOW_CONNECTIONS true");
    ASSERT_TRUE(*done) << "a call waited for ever for a connection";
    EXPECT_EQ(failures->load(), 6);
    EXPECT_EQ(small.ReadMetrics(0).queued, 0);  // healed on the next use
}

TEST(PgStoreUrl, AWrongDatabaseFailsAtOnceWithoutTheUrl) {
    EXPECT_FALSE(IsPostgresUrl("sqlite:/tmp/board.db"));
    EXPECT_TRUE(IsPostgresUrl("postgres://x@127.0.0.1/y"));
    // Port 1 on loopback: nothing listens there.
    try {
        PgStore store("postgresql://board:sekrit@127.0.0.1:1/board?connect_timeout=2");
        ADD_FAILURE() << "connected to nothing";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).find("sekrit"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace qmx::board
