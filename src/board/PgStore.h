#pragma once
// The board's store on PostgreSQL, through libpq. Many processes (the server, any number of
// `qmx-board worker`s, on any number of machines) may share one database: workers claim runs
// with FOR UPDATE SKIP LOCKED, so two never take the same run and none waits on another.
//
// Thread-safe: calls take one of a few connections from a small pool, so the server's request
// threads and its workers do not queue behind one connection. Every statement is prepared once
// per connection and run with bound parameters. A connection found broken is reset (and its
// statements prepared again) the next time it is taken.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/Store.h"

namespace qmx::board {

class PgConnection;

class PgStore final : public Store {
public:
    // `url`: a libpq connection URI (postgresql://...). Throws std::runtime_error when the
    // database cannot be reached (the message never holds the URL: it may carry a password).
    explicit PgStore(const std::string& url, int connections = 8);
    ~PgStore() override;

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
    class Lease;  // a connection taken from the pool for one call
    std::unique_ptr<PgConnection> Take();
    void Give(std::unique_ptr<PgConnection> connection);

    std::string m_Url;
    std::mutex m_Mutex;
    std::condition_variable m_Free;
    std::vector<std::unique_ptr<PgConnection>> m_Idle;
};

// Whether `url` names a PostgreSQL database (postgresql:// or postgres://).
bool IsPostgresUrl(const std::string& url);

}  // namespace qmx::board
