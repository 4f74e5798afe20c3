// The storage interface's promises, run against each back end (a factory per back end: the
// PostgreSQL one instantiates the same suite).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "board/SqliteStore.h"
#include "board/Store.h"

namespace qmx::board {
namespace {

struct BackEnd {
    std::string name;
    std::function<std::unique_ptr<Store>(const std::string& folder)> open;
};
void PrintTo(const BackEnd& b, std::ostream* os) {
    *os << b.name;
}

class StoreTest : public ::testing::TestWithParam<BackEnd> {
protected:
    void SetUp() override {
        m_Dir = std::filesystem::temp_directory_path() /
                ("qmx-store-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        store = GetParam().open(m_Dir.string());
        store->Migrate();
    }
    void TearDown() override {
        store.reset();
        std::filesystem::remove_all(m_Dir);
    }

    NewRun Run(const std::string& device, int32_t score, const std::string& nonce,
               const std::string& board = "open") {
        NewRun r;
        r.device = device;
        r.name = "N" + device;
        r.board = board;
        r.nonce = nonce;
        r.ticketExpires = 1000000;
        r.score = score;
        r.distance = score / 10.0;
        r.stateHash = 0xfedcba9876543210ull;  // above the signed range: must survive storage
        r.steps = 900;
        r.replay = {1, 2, 3, static_cast<uint8_t>(score)};
        return r;
    }
    // Queues, claims and finishes a run as verified; its id.
    int64_t Ranked(const std::string& device, int32_t score, const std::string& nonce,
                   const std::string& board = "open") {
        const int64_t id = store->Submit(Run(device, score, nonce, board)).run;
        auto job = store->Claim("w", 10, 1000);
        EXPECT_TRUE(job && job->run == id);
        Verdict v;
        v.verified = true;
        v.score = score;
        v.distance = score / 10.0;
        EXPECT_TRUE(store->Finish(id, "w", 20, v));
        return id;
    }

    std::unique_ptr<Store> store;

private:
    std::filesystem::path m_Dir;
};

TEST_P(StoreTest, MigrationsRunOnceAndRecordTheirVersion) {
    EXPECT_EQ(store->SchemaVersion(), k_SchemaVersion);
    EXPECT_EQ(store->Migrate(), k_SchemaVersion);  // found up to date: nothing applied again
    EXPECT_EQ(store->SchemaVersion(), k_SchemaVersion);
}

TEST_P(StoreTest, ATicketQueuesOneRunOnly) {
    Submitted first = store->Submit(Run("a", 10, "n1"));
    ASSERT_EQ(first.outcome, SubmitOutcome::Queued);
    Submitted again = store->Submit(Run("a", 99, "n1"));
    EXPECT_EQ(again.outcome, SubmitOutcome::TicketUsed);
    EXPECT_EQ(store->ReadMetrics(0).queued, 1);
    // Once its ticket has expired the nonce may go (the ticket is refused as expired anyway).
    store->ForgetTickets(2000000);
    EXPECT_EQ(store->Submit(Run("a", 5, "n1")).outcome, SubmitOutcome::Queued);
}

TEST_P(StoreTest, LeasesHandOutEachRunOnceUntilTheyExpire) {
    const int64_t a = store->Submit(Run("a", 10, "n1")).run;
    const int64_t b = store->Submit(Run("b", 20, "n2")).run;
    auto j1 = store->Claim("w1", 100, 50);
    auto j2 = store->Claim("w2", 100, 50);
    ASSERT_TRUE(j1 && j2);
    EXPECT_EQ(j1->run, a);  // oldest first
    EXPECT_EQ(j2->run, b);
    EXPECT_EQ(j1->stateHash, 0xfedcba9876543210ull);
    EXPECT_EQ(j1->replay, (std::vector<uint8_t>{1, 2, 3, 10}));
    EXPECT_FALSE(store->Claim("w3", 120, 50));     // both leased
    EXPECT_TRUE(store->Renew(a, "w1", 140, 50));   // a now runs to 190
    EXPECT_FALSE(store->Renew(b, "w1", 140, 50));  // not w1's
    // w2 went silent: after its lease, b goes to another worker, which counts the attempt.
    auto j3 = store->Claim("w3", 151, 50);
    ASSERT_TRUE(j3);
    EXPECT_EQ(j3->run, b);
    EXPECT_EQ(j3->attempts, 2);
    Verdict v;
    v.verified = true;
    v.score = 20;
    EXPECT_FALSE(store->Finish(b, "w2", 160, v));  // the old holder cannot finish it
    EXPECT_TRUE(store->Finish(b, "w3", 160, v));
    EXPECT_FALSE(store->Finish(b, "w3", 161, v));  // once only
    EXPECT_FALSE(store->Finish(a, "w1", 300, v));  // its lease ran out at 190
    EXPECT_EQ(store->Page("open", 10, "", 0).size, 1);
}

TEST_P(StoreTest, RefusalsAreCountedByKindAndNeverRanked) {
    const int64_t id = store->Submit(Run("a", 10, "n1")).run;
    ASSERT_TRUE(store->Claim("w", 0, 100));
    Verdict v;
    v.reason = "score 10 where the file says 11";
    v.reasonKind = "score";
    ASSERT_TRUE(store->Finish(id, "w", 1, v));
    store->CountRefusal("expired");
    store->CountRefusal("expired");
    auto info = store->Run(id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, RunStatus::Refused);
    EXPECT_EQ(info->reason, v.reason);
    EXPECT_FALSE(info->rank);
    EXPECT_FALSE(store->VerifiedReplay(id));
    EXPECT_EQ(store->Page("open", 10, "", 0).size, 0);
    auto m = store->ReadMetrics(2);
    using Counts = std::vector<std::pair<std::string, int64_t>>;
    EXPECT_EQ(m.refused, (Counts{{"expired", 2}, {"score", 1}}));
    EXPECT_EQ(m.queued + m.verifying + m.verified, 0);
}

TEST_P(StoreTest, EachDeviceKeepsItsBestEntryPerBoard) {
    const int64_t first = Ranked("a", 50, "n1");
    Ranked("a", 30, "n2");                      // worse: the entry stays
    Ranked("a", 40, "n3", "daily-2027-01-03");  // another board: an entry of its own
    EXPECT_EQ(store->Page("open", 10, "", 0).top.at(0).run, first);
    const int64_t better = Ranked("a", 70, "n4");
    auto page = store->Page("open", 10, "", 0);
    ASSERT_EQ(page.size, 1);
    EXPECT_EQ(page.top.at(0).run, better);
    EXPECT_EQ(page.top.at(0).score, 70);
    EXPECT_EQ(store->Page("daily-2027-01-03", 10, "", 0).size, 1);
    // The worse run is verified all the same and says where its score would stand.
    auto info = store->Run(first + 1);
    ASSERT_TRUE(info && info->rank);
    EXPECT_EQ(*info->rank, 2);
    EXPECT_EQ(*info->of, 1);
}

TEST_P(StoreTest, PagesAreInOrderAndShowTheRowsAroundADevice) {
    // Scores 10..90 for devices d1..d9, plus a tie with d5 that came later.
    for (int i = 1; i <= 9; ++i) Ranked("d" + std::to_string(i), i * 10, "n" + std::to_string(i));
    const int64_t tie = Ranked("t", 50, "nt");
    auto page = store->Page("open", 3, "d2", 2);
    EXPECT_EQ(page.size, 10);
    ASSERT_EQ(page.top.size(), 3u);
    EXPECT_EQ(page.top[0].score, 90);
    EXPECT_EQ(page.top[0].rank, 1);
    EXPECT_EQ(page.top[2].score, 70);
    // d2 (20) is 9th of 10: 7th to 10th around it.
    ASSERT_EQ(page.around.size(), 4u);
    EXPECT_EQ(page.around[0].rank, 7);
    EXPECT_EQ(page.around[2].name, "Nd2");
    EXPECT_EQ(page.around[2].rank, 9);
    EXPECT_EQ(page.around[3].score, 10);
    // The tie ranks after the run that got there first.
    auto info = store->Run(tie);
    ASSERT_TRUE(info && info->rank);
    EXPECT_EQ(*info->rank, 6);
    EXPECT_TRUE(store->Page("open", 3, "nobody", 2).around.empty());
    EXPECT_EQ(store->Page("open", 3, "d9", 1).around.front().rank, 1);
}

TEST_P(StoreTest, DeletingADeviceTakesItsEntriesAndRunsOnly) {
    const int64_t a = Ranked("a", 10, "n1");
    const int64_t b = Ranked("b", 20, "n2");
    store->Submit(Run("a", 30, "n3"));       // still queued
    EXPECT_EQ(store->DeleteDevice("a"), 3);  // one entry, two runs
    EXPECT_FALSE(store->Run(a));
    EXPECT_TRUE(store->Run(b));
    EXPECT_EQ(store->Page("open", 10, "", 0).size, 1);
    EXPECT_EQ(store->ReadMetrics(0).queued, 0);
    EXPECT_EQ(store->DeleteDevice("a"), 0);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreTest,
                         ::testing::Values(BackEnd{"Sqlite",
                                                   [](const std::string& folder) {
                                                       return std::make_unique<SqliteStore>(
                                                           folder + "/board.db");
                                                   }}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qmx::board
