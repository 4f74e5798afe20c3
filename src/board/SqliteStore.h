#pragma once
// The embedded back end: one SQLite file in WAL mode with a busy timeout. One connection,
// used by one caller at a time (the server's threads and its workers take turns on a mutex);
// statements are prepared once and kept.
#include <map>
#include <mutex>
#include <string>

#include "board/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qmx::board {

class SqliteStore final : public Store {
public:
    // Opens (creating) the file; throws with SQLite's words when it cannot.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int Migrate() override;
    int SchemaVersion() override;
    Submitted Submit(const NewRun& run) override;
    void ForgetTickets(int64_t now) override;
    std::optional<Job> Claim(const std::string& worker, int64_t now, int64_t leaseMillis) override;
    bool Renew(int64_t run, const std::string& worker, int64_t now, int64_t leaseMillis) override;
    bool Finish(int64_t run, const std::string& worker, int64_t now,
                const Verdict& verdict) override;
    std::optional<RunInfo> Run(int64_t run) override;
    std::optional<std::vector<uint8_t>> VerifiedReplay(int64_t run) override;
    BoardPage Page(const std::string& board, int limit, const std::string& device,
                   int spread) override;
    void CountRefusal(const std::string& reasonKind) override;
    int64_t DeleteDevice(const std::string& device) override;
    Metrics ReadMetrics(int64_t now) override;

private:
    class Statement;
    Statement Prepare(const char* sql);
    void Exec(const char* sql);
    int VersionLocked();
    void CountRefusalLocked(const std::string& reasonKind);
    int64_t RankLocked(const std::string& board, int32_t score, int64_t run);

    std::mutex m_Mutex;
    sqlite3* m_Db = nullptr;
    std::map<const char*, sqlite3_stmt*> m_Cache;  // by the SQL's address: each is a literal
};

}  // namespace qmx::board
