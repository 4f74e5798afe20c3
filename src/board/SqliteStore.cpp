/*
 * Moves runs through their life in SQLite: queued by Submit, leased to a worker by Claim, kept by
 * Renew, and settled by Finish, which also updates the device's entry or the refusal counts.
 * Public calls hold m_Mutex throughout, because they share one connection and its cached
 * statements; Prepare and the Locked helpers expect it to be held. Work that must stand or fall
 * together runs in a Transaction. Migrate has to come before the calls that use the board's
 * tables, since it creates them.
 */
#include "board/SqliteStore.h"

#include <sqlite3.h>

#include <stdexcept>

#include "board/Schema.h"

namespace qmx::board {

// A cached statement, bound from the front and reset when it goes out of scope.
class SqliteStore::Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* s) : m_Db(db), m_S(s) {}
    // The reset ends a read that could otherwise stay open on the shared connection; clearing the
    // bindings frees SQLite's copies, which may include a whole replay.
    ~Statement() {
        sqlite3_reset(m_S);
        sqlite3_clear_bindings(m_S);
    }
    Statement(const Statement&) = delete;

    // Parameters count from 1, so m_Arg is raised before use and Bind calls must follow the order
    // of the question marks. Callers widen smaller integers, as in int64_t{r.score}: an int
    // converts equally well to int64_t and double, so the call would be ambiguous.
    Statement& Bind(int64_t v) {
        Check(sqlite3_bind_int64(m_S, ++m_Arg, v));
        return *this;
    }
    Statement& Bind(double v) {
        Check(sqlite3_bind_double(m_S, ++m_Arg, v));
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary may be bound.
    Statement& Bind(const std::string& v) {
        Check(sqlite3_bind_text(m_S, ++m_Arg, v.data(), static_cast<int>(v.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(const std::vector<uint8_t>& v) {
        Check(sqlite3_bind_blob(m_S, ++m_Arg, v.data(), static_cast<int>(v.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool Step() {
        int rc = sqlite3_step(m_S);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(m_Db));
    }
    void Run() {
        while (Step()) {
        }
    }
    int64_t Int(int col) const { return sqlite3_column_int64(m_S, col); }
    double Real(int col) const { return sqlite3_column_double(m_S, col); }
    // NULL reads as an empty string. The text is fetched before its length, since fetching may
    // convert the value and change its byte count.
    std::string Text(int col) const {
        const unsigned char* t = sqlite3_column_text(m_S, col);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(m_S, col)))
                 : std::string();
    }
    std::vector<uint8_t> Blob(int col) const {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(m_S, col));
        return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(m_S, col))
                 : std::vector<uint8_t>();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(m_Db));
    }
    sqlite3* m_Db;
    sqlite3_stmt* m_S;
    int m_Arg = 0;
};

namespace {

// A transaction that rolls back unless committed (an exception on the way leaves nothing).
class Transaction {
public:
    // IMMEDIATE takes the write lock before the first read. With a plain BEGIN, two processes
    // could read the same state, and the later writer would fail instead of waiting its turn.
    Transaction(sqlite3* db, const char* begin = "BEGIN IMMEDIATE") : m_Db(db) { Do(begin); }
    ~Transaction() {
        if (!m_Done) sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        // The flag follows a successful COMMIT, so a failed one still gets rolled back.
        Do("COMMIT");
        m_Done = true;
    }

private:
    void Do(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string why = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error("SQLite: " + why);
        }
    }
    sqlite3* m_Db;
    bool m_Done = false;
};

// The reverse of RunStatusName; the words must match those in the SQL below. Unknown text reads as
// Queued.
RunStatus StatusFrom(const std::string& s) {
    if (s == "verifying") return RunStatus::Verifying;
    if (s == "verified") return RunStatus::Verified;
    if (s == "refused") return RunStatus::Refused;
    return RunStatus::Queued;
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking of the connection, which leaves m_Mutex as the only
    // guard between threads.
    if (sqlite3_open_v2(path.c_str(), &m_Db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed
        // here: the destructor does not run when the constructor throws.
        std::string why = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
        sqlite3_close(m_Db);
        throw std::runtime_error("SQLite: " + path + ": " + why);
    }
    // Waits up to five seconds for another process's lock before giving an error. It is set first
    // so that it also covers the switch to WAL.
    sqlite3_busy_timeout(m_Db, 5000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
}

SqliteStore::~SqliteStore() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [sql, s] : m_Cache) sqlite3_finalize(s);
    sqlite3_close(m_Db);
}

// The cache compares addresses, not text, so a reused buffer would fetch the wrong statement. Two
// live Statements from one literal would share a cursor and bindings, which is why callers end
// one's scope before preparing the same SQL again.
SqliteStore::Statement SqliteStore::Prepare(const char* sql) {
    auto it = m_Cache.find(sql);
    if (it == m_Cache.end()) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_Db, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(m_Db));
        it = m_Cache.emplace(sql, s).first;
    }
    return Statement(m_Db, it->second);
}

void SqliteStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("SQLite: " + why);
    }
}

// Creates the version table when it is absent, so even SchemaVersion may write. No row means
// version 0, a new database.
int SqliteStore::VersionLocked() {
    Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    auto s = Prepare("SELECT version FROM schema_version");
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Returns the version found, not the one reached. Tables and version number change in one
// transaction, so a failed step leaves the old schema; a second process starting at the same time
// waits, then finds the steps done.
int SqliteStore::Migrate() {
    std::lock_guard lock(m_Mutex);
    Transaction t(m_Db);
    const int found = VersionLocked();
    if (found > k_SchemaVersion)
        throw std::runtime_error("the database's schema (version " + std::to_string(found) +
                                 ") is newer than this server's (" +
                                 std::to_string(k_SchemaVersion) + ")");
    for (const Migration& m : Migrations()) {
        if (m.version <= found) continue;
        // Exec, not Prepare: this text is a temporary, and its address is no use as a cache key.
        for (const char* sql : m.statements) Exec(SchemaText(sql, Dialect::Sqlite).c_str());
    }
    if (found == 0)
        Prepare("INSERT INTO schema_version (version) VALUES (?)")
            .Bind(int64_t{k_SchemaVersion})
            .Run();
    else if (found < k_SchemaVersion)
        Prepare("UPDATE schema_version SET version = ?").Bind(int64_t{k_SchemaVersion}).Run();
    t.Commit();
    return found;
}

int SqliteStore::SchemaVersion() {
    std::lock_guard lock(m_Mutex);
    return VersionLocked();
}

Submitted SqliteStore::Submit(const NewRun& r) {
    std::lock_guard lock(m_Mutex);
    Transaction t(m_Db);
    {
        // The nonce is spent in the same transaction that stores the run, so if the insert fails
        // the ticket can be used again.
        auto used = Prepare("SELECT 1 FROM tickets_used WHERE nonce = ?");
        if (used.Bind(r.nonce).Step()) return {SubmitOutcome::TicketUsed, 0};
    }
    Prepare("INSERT INTO tickets_used (nonce, expires) VALUES (?, ?)")
        .Bind(r.nonce)
        .Bind(r.ticketExpires)
        .Run();
    Prepare(
        "INSERT INTO runs (device, name, board, status, ticket_issued, submitted, step_limit,"
        " score, distance, fruit, premium, state_hash, steps, replay)"
        " VALUES (?, ?, ?, 'queued', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(r.device)
        .Bind(r.name)
        .Bind(r.board)
        .Bind(r.ticketIssued)
        .Bind(r.submitted)
        .Bind(r.stepLimit)
        .Bind(int64_t{r.score})
        .Bind(r.distance)
        .Bind(int64_t{r.fruit})
        .Bind(int64_t{r.premium})
        .Bind(static_cast<int64_t>(r.stateHash))
        .Bind(int64_t{r.steps})
        .Bind(r.replay)
        .Run();
    // This is the connection's latest insert in any table, so the runs row has to be inserted
    // after the ticket's.
    const int64_t id = sqlite3_last_insert_rowid(m_Db);
    t.Commit();
    return {SubmitOutcome::Queued, id};
}

// A nonce is kept through the very millisecond it expires; forgetting it sooner would let the
// ticket be spent twice.
void SqliteStore::ForgetTickets(int64_t now) {
    std::lock_guard lock(m_Mutex);
    Prepare("DELETE FROM tickets_used WHERE expires < ?").Bind(now).Run();
}

std::optional<Job> SqliteStore::Claim(const std::string& worker, int64_t now, int64_t leaseMillis) {
    std::lock_guard lock(m_Mutex);
    Transaction t(m_Db);
    Job j;
    {
        // The lowest id wins, so a run whose lease has lapsed goes ahead of newer queued ones. The
        // block ends the read before the update.
        auto s = Prepare(
            "SELECT id, attempts, step_limit, score, distance, fruit, premium, state_hash, steps,"
            " replay FROM runs WHERE status = 'queued' OR (status = 'verifying' AND lease_until < "
            "?)"
            " ORDER BY id LIMIT 1");
        if (!s.Bind(now).Step()) return std::nullopt;
        j.run = s.Int(0);
        j.attempts = static_cast<int>(s.Int(1)) + 1;
        j.stepLimit = s.Int(2);
        j.score = static_cast<int32_t>(s.Int(3));
        j.distance = s.Real(4);
        j.fruit = static_cast<int32_t>(s.Int(5));
        j.premium = static_cast<int32_t>(s.Int(6));
        // Submit stored the hash as a signed number; casting back restores the same 64 bits, even
        // when the column shows a negative value.
        j.stateHash = static_cast<uint64_t>(s.Int(7));
        j.steps = static_cast<uint32_t>(s.Int(8));
        j.replay = s.Blob(9);
    }
    Prepare(
        "UPDATE runs SET status = 'verifying', lease_owner = ?, lease_until = ?,"
        " attempts = attempts + 1 WHERE id = ?")
        .Bind(worker)
        .Bind(now + leaseMillis)
        .Bind(j.run)
        .Run();
    t.Commit();
    return j;
}

// Claim takes leases with lease_until < now and this needs >= now, so the two never overlap. A
// lease taken at 1000 for 30000 can be renewed at 31000, but at 31001 it is lost, even if no other
// worker has claimed the run.
bool SqliteStore::Renew(int64_t run, const std::string& worker, int64_t now, int64_t leaseMillis) {
    std::lock_guard lock(m_Mutex);
    Prepare(
        "UPDATE runs SET lease_until = ? WHERE id = ? AND status = 'verifying'"
        " AND lease_owner = ? AND lease_until >= ?")
        .Bind(now + leaseMillis)
        .Bind(run)
        .Bind(worker)
        .Bind(now)
        .Run();
    return sqlite3_changes(m_Db) == 1;
}

// False means the lease was lost, and the verdict is dropped with nothing changed. A verified run
// takes the verdict's score and distance; a refused one keeps the figures it was submitted with.
bool SqliteStore::Finish(int64_t run, const std::string& worker, int64_t now, const Verdict& v) {
    std::lock_guard lock(m_Mutex);
    Transaction t(m_Db);
    Prepare(
        "UPDATE runs SET status = ?, reason = ?, verify_millis = ?, finished = ?,"
        " score = CASE WHEN ? = 1 THEN ? ELSE score END,"
        " distance = CASE WHEN ? = 1 THEN ? ELSE distance END,"
        " lease_owner = '', lease_until = 0"
        " WHERE id = ? AND status = 'verifying' AND lease_owner = ? AND lease_until >= ?")
        .Bind(std::string(v.verified ? "verified" : "refused"))
        .Bind(v.verified ? std::string() : v.reason)
        .Bind(v.verifyMillis)
        .Bind(now)
        .Bind(int64_t{v.verified})
        .Bind(int64_t{v.score})
        .Bind(int64_t{v.verified})
        .Bind(v.distance)
        .Bind(run)
        .Bind(worker)
        .Bind(now)
        .Run();
    if (sqlite3_changes(m_Db) != 1) return false;
    // An equal score also leaves the entry alone, so the earlier run keeps its place. The row is
    // copied from runs after the update above, and so carries the verified score.
    if (v.verified) {
        // The device's best stays: a lower score leaves its entry as it was.
        Prepare(
            "INSERT INTO entries (board, device, name, score, distance, run)"
            " SELECT board, device, name, score, distance, id FROM runs WHERE id = ?"
            " ON CONFLICT (board, device) DO UPDATE SET name = excluded.name,"
            " score = excluded.score, distance = excluded.distance, run = excluded.run"
            " WHERE excluded.score > entries.score")
            .Bind(run)
            .Run();
    } else {
        // CountRefusal would lock m_Mutex a second time and deadlock.
        CountRefusalLocked(v.reasonKind);
    }
    t.Commit();
    return true;
}

// Counts the entries ahead and adds one; on equal scores the lower run id is ahead. With 900 (run
// 4), 700 (run 9) and 700 (run 12), run 12 has two ahead and ranks 3. Page sorts by the same rule,
// and the two must change together.
int64_t SqliteStore::RankLocked(const std::string& board, int32_t score, int64_t run) {
    auto s = Prepare(
        "SELECT COUNT(*) FROM entries WHERE board = ? AND (score > ? OR (score = ? AND run < ?))");
    s.Bind(board).Bind(int64_t{score}).Bind(int64_t{score}).Bind(run).Step();
    return s.Int(0) + 1;
}

std::optional<RunInfo> SqliteStore::Run(int64_t run) {
    std::lock_guard lock(m_Mutex);
    RunInfo info;
    {
        auto s = Prepare("SELECT status, reason, board, score FROM runs WHERE id = ?");
        if (!s.Bind(run).Step()) return std::nullopt;
        info.run = run;
        info.status = StatusFrom(s.Text(0));
        info.reason = s.Text(1);
        info.board = s.Text(2);
        info.score = static_cast<int32_t>(s.Int(3));
    }
    if (info.status == RunStatus::Verified) {
        info.rank = RankLocked(info.board, info.score, run);
        auto s = Prepare("SELECT COUNT(*) FROM entries WHERE board = ?");
        s.Bind(info.board).Step();
        info.of = s.Int(0);
    }
    return info;
}

std::optional<std::vector<uint8_t>> SqliteStore::VerifiedReplay(int64_t run) {
    std::lock_guard lock(m_Mutex);
    auto s = Prepare("SELECT replay FROM runs WHERE id = ? AND status = 'verified'");
    if (!s.Bind(run).Step()) return std::nullopt;
    return s.Blob(0);
}

BoardPage SqliteStore::Page(const std::string& board, int limit, const std::string& device,
                            int spread) {
    std::lock_guard lock(m_Mutex);
    BoardPage page;
    {
        auto s = Prepare("SELECT COUNT(*) FROM entries WHERE board = ?");
        s.Bind(board).Step();
        page.size = s.Int(0);
    }
    auto rows = [&](std::vector<Entry>& out, int64_t offset, int64_t count) {
        auto s = Prepare(
            "SELECT name, score, distance, run FROM entries WHERE board = ?"
            " ORDER BY score DESC, run ASC LIMIT ? OFFSET ?");
        s.Bind(board).Bind(count).Bind(offset);
        for (int64_t rank = offset + 1; s.Step(); ++rank)
            out.push_back({rank, s.Text(0), static_cast<int32_t>(s.Int(1)), s.Real(2), s.Int(3)});
    };
    rows(page.top, 0, limit);
    if (!device.empty()) {
        int64_t score = 0, run = 0;
        bool found = false;
        {
            auto s = Prepare("SELECT score, run FROM entries WHERE board = ? AND device = ?");
            if (s.Bind(board).Bind(device).Step()) {
                found = true;
                score = s.Int(0);
                run = s.Int(1);
            }
        }
        if (found) {
            const int64_t rank = RankLocked(board, static_cast<int32_t>(score), run);
            // For rank 10 and spread 3, from is 6 and the count 7, giving ranks 7 to 13. For rank
            // 2, from stops at 0 and the count is 5, giving ranks 1 to 5.
            const int64_t from = std::max<int64_t>(0, rank - 1 - spread);
            rows(page.around, from, rank - 1 - from + 1 + spread);
        }
    }
    return page;
}

void SqliteStore::CountRefusalLocked(const std::string& kind) {
    Prepare(
        "INSERT INTO refusals (reason, count) VALUES (?, 1)"
        " ON CONFLICT (reason) DO UPDATE SET count = refusals.count + 1")
        .Bind(kind)
        .Run();
}

void SqliteStore::CountRefusal(const std::string& kind) {
    std::lock_guard lock(m_Mutex);
    CountRefusalLocked(kind);
}

// The result adds rows from both tables: three runs and one entry give 4. Each count is read
// before the next statement replaces it.
int64_t SqliteStore::DeleteDevice(const std::string& device) {
    std::lock_guard lock(m_Mutex);
    Transaction t(m_Db);
    Prepare("DELETE FROM entries WHERE device = ?").Bind(device).Run();
    int64_t gone = sqlite3_changes(m_Db);
    Prepare("DELETE FROM runs WHERE device = ?").Bind(device).Run();
    gone += sqlite3_changes(m_Db);
    t.Commit();
    return gone;
}

Metrics SqliteStore::ReadMetrics(int64_t now) {
    std::lock_guard lock(m_Mutex);
    Metrics m;
    {
        // A lapsed lease counts as queued, just as Claim sees it. Runs with a verify time of 0
        // stay out of verifyCount, so they do not pull the average down. With no runs the sums are
        // NULL, which Int reads as 0.
        auto s = Prepare(
            "SELECT"
            " SUM(CASE WHEN status = 'queued' OR (status = 'verifying' AND lease_until < ?)"
            "  THEN 1 ELSE 0 END),"
            " SUM(CASE WHEN status = 'verifying' AND lease_until >= ? THEN 1 ELSE 0 END),"
            " SUM(CASE WHEN status = 'verified' THEN 1 ELSE 0 END),"
            " SUM(CASE WHEN status IN ('verified', 'refused') THEN verify_millis ELSE 0 END),"
            " SUM(CASE WHEN status IN ('verified', 'refused') AND verify_millis > 0"
            "  THEN 1 ELSE 0 END)"
            " FROM runs");
        s.Bind(now).Bind(now).Step();
        m.queued = s.Int(0);
        m.verifying = s.Int(1);
        m.verified = s.Int(2);
        m.verifySecondsSum = static_cast<double>(s.Int(3)) / 1000.0;
        m.verifyCount = s.Int(4);
    }
    auto s = Prepare("SELECT reason, count FROM refusals ORDER BY reason");
    while (s.Step()) m.refused.emplace_back(s.Text(0), s.Int(1));
    return m;
}

}  // namespace qmx::board
