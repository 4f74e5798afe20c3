/*
 * Keeps the board in PostgreSQL: used tickets, runs, the ranked entries and the refusal counts.
 * Each public call borrows a pooled connection through a Lease, and all but the two schema methods
 * then prepare the statement list if that connection has not done so yet. Migrate has to come
 * first, because preparing needs the tables to exist. A run goes from queued to verifying in Claim
 * and to verified or refused in Finish, which also writes the entry that ranks are read from. The
 * pool is shared between threads under one mutex; a connection belongs to one Lease at a time.
 */
#include "board/PgStore.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "board/Schema.h"

namespace qmx::board {

namespace {

// Every statement the store runs, prepared on each connection under its name. Parameters only:
// nothing from outside is ever part of the SQL text.
struct Statement {
    const char* name;
    const char* sql;
};

// A run still waiting: queued, or leased to a worker whose lease ran out.
#define QMX_CLAIMABLE "(status = 'queued' OR (status = 'verifying' AND lease_until < $2))"

// QMX_CLAIMABLE reads the current time from $2, so a statement that embeds it must take the time
// as its second parameter; metrics_runs has it first and spells the condition out. Claiming tests
// lease_until < now, while renew and finish test lease_until >= now, so exactly one side holds:
// with a lease until 1000, its worker may still finish at 1000 and another may claim from 1001.
// SKIP LOCKED lets workers claiming at the same moment take different runs instead of waiting for
// one row.
constexpr Statement k_Statements[] = {
    // The ticket's nonce and the run in one statement: the run is inserted only when the nonce
    // was new, so a reused ticket stores nothing.
    {"submit",
     "WITH t AS (INSERT INTO tickets_used (nonce, expires) VALUES ($1, $2)"
     " ON CONFLICT (nonce) DO NOTHING RETURNING nonce)"
     " INSERT INTO runs (device, name, board, status, ticket_issued, submitted, step_limit,"
     " score, distance, fruit, premium, state_hash, steps, replay)"
     " SELECT $3, $4, $5, 'queued', $6, $7, $8, $9, $10, $11, $12, $13, $14, $15 FROM t"
     " RETURNING id"},
    {"forget_tickets", "DELETE FROM tickets_used WHERE expires < $1"},
    {"claim",
     "UPDATE runs SET status = 'verifying', lease_owner = $1, lease_until = $2 + $3,"
     " attempts = attempts + 1"
     " WHERE id = (SELECT id FROM runs WHERE " QMX_CLAIMABLE
     " ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED)"
     " RETURNING id, attempts, step_limit, score, distance, fruit, premium, state_hash, steps,"
     " replay"},
    {"renew",
     "UPDATE runs SET lease_until = $3 + $4"
     " WHERE id = $1 AND lease_owner = $2 AND status = 'verifying' AND lease_until >= $3"},
    {"finish",
     "UPDATE runs SET status = $4, reason = $5, verify_millis = $6, finished = $3,"
     // A verified run keeps the figures its re-simulation reached: those are ranked.
     " score = CASE WHEN $4 = 'verified' THEN $7::integer ELSE score END,"
     " distance = CASE WHEN $4 = 'verified' THEN $8::double precision ELSE distance END,"
     " lease_owner = '', lease_until = 0"
     " WHERE id = $1 AND lease_owner = $2 AND status = 'verifying' AND lease_until >= $3"
     " RETURNING board, device, name, score, distance"},
    // A device keeps one entry a board: the better score replaces it, an equal one does not
    // (the earlier run keeps its place).
    {"enter",
     "INSERT INTO entries (board, device, name, score, distance, run) VALUES ($1, $2, $3, $4, $5, "
     "$6)"
     " ON CONFLICT (board, device) DO UPDATE SET name = EXCLUDED.name, score = EXCLUDED.score,"
     " distance = EXCLUDED.distance, run = EXCLUDED.run WHERE EXCLUDED.score > entries.score"},
    {"count_refusal",
     "INSERT INTO refusals (reason, count) VALUES ($1, 1)"
     " ON CONFLICT (reason) DO UPDATE SET count = refusals.count + 1"},
    {"run_read", "SELECT status, reason, board, score FROM runs WHERE id = $1"},
    {"run_rank",
     "SELECT 1 + COUNT(*) FILTER (WHERE score > $2 OR (score = $2 AND run < $3)), COUNT(*)"
     " FROM entries WHERE board = $1"},
    {"replay_verified", "SELECT replay FROM runs WHERE id = $1 AND status = 'verified'"},
    {"board_size", "SELECT COUNT(*) FROM entries WHERE board = $1"},
    {"board_top",
     "SELECT name, score, distance, run FROM entries WHERE board = $1"
     " ORDER BY score DESC, run LIMIT $2 OFFSET $3"},
    {"board_place",
     "SELECT 1 + (SELECT COUNT(*) FROM entries o WHERE o.board = e.board"
     " AND (o.score > e.score OR (o.score = e.score AND o.run < e.run)))"
     " FROM entries e WHERE e.board = $1 AND e.device = $2"},
    {"delete_runs", "DELETE FROM runs WHERE device = $1"},
    {"delete_entries", "DELETE FROM entries WHERE device = $1"},
    {"metrics_runs",
     "SELECT COUNT(*) FILTER (WHERE status = 'queued' OR (status = 'verifying' AND lease_until < "
     "$1)),"
     " COUNT(*) FILTER (WHERE status = 'verifying' AND lease_until >= $1),"
     " COUNT(*) FILTER (WHERE status = 'verified'),"
     " COALESCE(SUM(verify_millis) FILTER (WHERE finished > 0), 0),"
     " COUNT(*) FILTER (WHERE finished > 0)"
     " FROM runs"},
    {"metrics_refusals", "SELECT reason, count FROM refusals ORDER BY reason"},
};
#undef QMX_CLAIMABLE

// Only one process migrates at a time: the others wait on this advisory lock and then find
// the schema already there.
constexpr const char* k_MigrateLock = "SELECT pg_advisory_xact_lock(7150001)";

// SQLSTATEs after which the whole transaction may simply be run again.
bool Retryable(const char* state) {
    // 40001 is a serialization failure and 40P01 a deadlock; in both cases the server has applied
    // nothing of the transaction. An error without a SQLSTATE, such as a lost connection, arrives
    // as null and is not retried.
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

// Carries the retry decision from Check to InTransaction. Elsewhere it passes for an ordinary
// runtime_error.
struct PgError : std::runtime_error {
    bool retry = false;
    PgError(const std::string& what, bool retryable) : std::runtime_error(what), retry(retryable) {}
};

}  // namespace

// One connection and its prepared statements.
class PgConnection {
public:
    explicit PgConnection(const std::string& url) {
        m_Conn = PQconnectdb(url.c_str());
        if (!m_Conn || PQstatus(m_Conn) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish. The cleanup
            // has to happen here, as the destructor does not run for a constructor that throws.
            std::string why = m_Conn ? PQerrorMessage(m_Conn) : "out of memory";
            if (m_Conn) PQfinish(m_Conn);
            m_Conn = nullptr;
            throw std::runtime_error("board store: cannot connect to PostgreSQL: " + Trim(why));
        }
        // Keeps out the notices that CREATE TABLE IF NOT EXISTS raises when the table is already
        // there, which libpq prints to stderr by default.
        Simple("SET client_min_messages = warning");
    }
    ~PgConnection() {
        if (m_Conn) PQfinish(m_Conn);
    }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // After a broken connection: connect again; the statements are prepared anew on first use.
    void Heal() {
        // PQstatus asks libpq, not the server: a connection that dropped while idle still looks
        // good here. The next statement on it fails, and the Take after that heals it.
        if (PQstatus(m_Conn) == CONNECTION_OK) return;
        PQreset(m_Conn);
        m_Prepared = false;
        if (PQstatus(m_Conn) != CONNECTION_OK)
            throw std::runtime_error("board store: PostgreSQL connection lost: " +
                                     Trim(PQerrorMessage(m_Conn)));
    }

    // Has to run before Exec on a connection, since Exec names statements that live in the server
    // session. No parameter types are given, so the server infers them from the SQL.
    void PrepareAll() {
        if (m_Prepared) return;
        for (const Statement& s : k_Statements) {
            PGresult* r = PQprepare(m_Conn, s.name, s.sql, 0, nullptr);
            Check(r, s.name, PGRES_COMMAND_OK);
            PQclear(r);
        }
        m_Prepared = true;
    }

    // Fixed SQL without parameters (transaction control, the schema's own statements).
    void Simple(const char* sql) {
        PGresult* r = PQexec(m_Conn, sql);
        ExecStatusType st = PQresultStatus(r);
        // Check clears the result before it throws, so the PQclear below is reached for good
        // results only.
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            Check(r, "statement", PGRES_COMMAND_OK);
        PQclear(r);
    }

    // A prepared statement with its parameters (text, or bytes where `binary` says so).
    struct Result {
        // Owned: cleared when the Result goes. Results are filled in place and passed by
        // reference, because a copy would clear the same PGresult twice.
        PGresult* r = nullptr;
        ~Result() {
            if (r) PQclear(r);
        }
        int Rows() const { return PQntuples(r); }
        // libpq gives the number of affected rows as text, and an empty text for a command that
        // has none, which reads as 0.
        int64_t Changed() const { return std::strtoll(PQcmdTuples(r), nullptr, 10); }
        bool Null(int row, int col) const { return PQgetisnull(r, row, col); }
        std::string Text(int row, int col) const { return PQgetvalue(r, row, col); }
        int64_t Int(int row, int col) const {
            return std::strtoll(PQgetvalue(r, row, col), nullptr, 10);
        }
        double Real(int row, int col) const {
            return std::strtod(PQgetvalue(r, row, col), nullptr);
        }
        std::vector<uint8_t> Bytes(int row, int col) const {
            size_t n = 0;
            // Results are asked for in text format, so a bytea column arrives escaped: the text
            // \x0102 becomes the two bytes 1 and 2. libpq allocates the buffer, hence PQfreemem.
            unsigned char* raw = PQunescapeBytea(
                reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col)), &n);
            if (!raw) throw std::runtime_error("board store: out of memory reading a replay");
            std::vector<uint8_t> out(raw, raw + n);
            PQfreemem(raw);
            return out;
        }
    };

    class Params {
    public:
        // The order of the Add calls is the order of $1, $2 and so on, and both vectors grow
        // together. Callers cast narrower integers to int64_t, as an int would fit the int64_t and
        // double overloads equally well.
        Params& Add(std::string v) {
            m_Values.push_back(std::move(v));
            m_Binary.push_back(0);
            return *this;
        }
        Params& Add(int64_t v) { return Add(std::to_string(v)); }
        Params& Add(double v) {
            char buf[40];
            // 17 significant digits bring a double back exactly through strtod; 0.1 is sent as
            // 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", v);
            return Add(std::string(buf));
        }
        Params& Add(const std::vector<uint8_t>& bytes) {
            // Sent in binary format, so the bytes need no escaping and zeros among them survive.
            m_Values.emplace_back(bytes.begin(), bytes.end());
            m_Binary.push_back(1);
            return *this;
        }

    private:
        friend class PgConnection;
        std::vector<std::string> m_Values;
        std::vector<int> m_Binary;
    };

    void Exec(Result& out, const char* name, const Params& p) {
        std::vector<const char*> values;
        std::vector<int> lengths;
        // The pointers refer to the strings inside p, which must outlive the call. libpq uses the
        // lengths for binary parameters only; text is read up to its terminating zero.
        for (const std::string& v : p.m_Values) {
            values.push_back(v.data());
            lengths.push_back(static_cast<int>(v.size()));
        }
        out.r = PQexecPrepared(m_Conn, name, static_cast<int>(values.size()), values.data(),
                               lengths.data(), p.m_Binary.data(), 0);
        ExecStatusType st = PQresultStatus(out.r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            PGresult* r = out.r;
            // Check clears r before throwing, so out must let go of it first or its destructor
            // would clear it again.
            out.r = nullptr;
            Check(r, name, PGRES_COMMAND_OK);
        }
    }

    // A fixed statement with parameters, not prepared beforehand: the migration's own
    // (prepared statements need the tables they name to exist).
    void ExecOnce(Result& out, const char* sql, const Params& p) {
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const std::string& v : p.m_Values) {
            values.push_back(v.data());
            lengths.push_back(static_cast<int>(v.size()));
        }
        // Unlike PQexec, PQexecParams accepts a single command per string, so each migration
        // statement has to be one command.
        out.r = PQexecParams(m_Conn, sql, static_cast<int>(values.size()), nullptr, values.data(),
                             lengths.data(), p.m_Binary.data(), 0);
        ExecStatusType st = PQresultStatus(out.r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            PGresult* r = out.r;
            out.r = nullptr;
            Check(r, "migration", PGRES_COMMAND_OK);
        }
    }

private:
    static std::string Trim(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        return s;
    }

    // Throws for a failed result (clearing it); returns for a good one.
    void Check(PGresult* r, const char* what, ExecStatusType want) {
        // A null result counts as PGRES_FATAL_ERROR, so it takes the failure path too, with its
        // message read from the connection.
        ExecStatusType st = PQresultStatus(r);
        if (st == want || st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) return;
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(m_Conn);
        // state points into r, so the decision is made before r is cleared.
        bool retry = Retryable(state);
        if (r) PQclear(r);
        throw PgError(std::string("board store: ") + what + ": " + Trim(why), retry);
    }

    PGconn* m_Conn = nullptr;
    // True once the whole list is prepared in the current session; a reset starts a new session
    // and clears it.
    bool m_Prepared = false;
};

using Params = PgConnection::Params;
using Result = PgConnection::Result;

// A pooled connection for the length of one call; given back when it goes.
class PgStore::Lease {
public:
    // Waits while no connection is idle. When Take throws, this destructor does not run, and Take
    // has already given the connection back. A method should hold one Lease at a time: with a pool
    // of one, a second in the same thread would wait for ever.
    explicit Lease(PgStore& store) : m_Store(store), m_Conn(store.Take()) {}
    ~Lease() { m_Store.Give(std::move(m_Conn)); }
    PgConnection* operator->() { return m_Conn.get(); }
    PgConnection& operator*() { return *m_Conn; }

private:
    PgStore& m_Store;
    std::unique_ptr<PgConnection> m_Conn;
};

namespace {

// Runs `body` inside BEGIN ... COMMIT, rolled back when it throws, and run again (a few times)
// when PostgreSQL reports a deadlock or a serialization failure.
template <typename F>
auto InTransaction(PgConnection& c, F&& body) {
    // The body can run up to five times: the waits after retryable failures are 5, 10, 20 and 40
    // ms, and the fifth failure is thrown on. COMMIT is inside the try, so a conflict reported
    // there is retried as well.
    for (int attempt = 0;; ++attempt) {
        c.Simple("BEGIN");
        try {
            auto out = body();
            c.Simple("COMMIT");
            return out;
        } catch (const PgError& e) {
            // A ROLLBACK that fails, as on a lost connection, is swallowed so that the caller gets
            // the error that ended the body.
            try {
                c.Simple("ROLLBACK");
            } catch (...) {
            }
            if (!e.retry || attempt >= 4) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(5 << attempt));
        } catch (...) {
            // Errors that did not come from a statement, such as Migrate's refusal of a newer
            // schema, are rolled back but not retried.
            try {
                c.Simple("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
    }
}

}  // namespace

bool IsPostgresUrl(const std::string& url) {
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

PgStore::PgStore(const std::string& url, int connections) : m_Url(url) {
    if (!IsPostgresUrl(url)) throw std::runtime_error("board store: not a postgresql:// URL");
    // An empty pool would leave every Take waiting for ever.
    if (connections < 1) connections = 1;
    // Connect all at once so that a wrong URL fails here, not on the first request.
    for (int i = 0; i < connections; ++i) m_Idle.push_back(std::make_unique<PgConnection>(url));
}

// Defined here, where PgConnection is a complete type, because deleting the pooled connections
// needs it.
PgStore::~PgStore() = default;

std::unique_ptr<PgConnection> PgStore::Take() {
    std::unique_lock lock(m_Mutex);
    m_Free.wait(lock, [&] { return !m_Idle.empty(); });
    std::unique_ptr<PgConnection> c = std::move(m_Idle.back());
    m_Idle.pop_back();
    // Unlocked before Heal for two reasons: reconnecting can be slow and would hold up the other
    // callers, and Give in the catch below locks the same mutex, which is not recursive.
    lock.unlock();
    try {
        c->Heal();
    } catch (...) {
        // The connection stays in the pool to be healed next time: a database that is away
        // for a while must not drain the pool and leave every caller waiting for ever.
        Give(std::move(c));
        throw;
    }
    return c;
}

void PgStore::Give(std::unique_ptr<PgConnection> connection) {
    {
        std::lock_guard lock(m_Mutex);
        m_Idle.push_back(std::move(connection));
    }
    // One connection came back, so one waiter is enough to wake.
    m_Free.notify_one();
}

// Brings the schema up to date and returns the version found beforehand, 0 for a new database. All
// pending steps share one transaction, so either all of them apply or none.
int PgStore::Migrate() {
    Lease c(*this);
    int before = InTransaction(*c, [&] {
        // Taken before anything is read, so that the version seen below includes what an earlier
        // holder committed. The lock goes with the transaction, on commit or rollback.
        c->Simple(k_MigrateLock);
        c->Simple("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        Result found;
        c->ExecOnce(found, "SELECT version FROM schema_version", Params());
        int version = found.Rows() > 0 ? static_cast<int>(found.Int(0, 0)) : 0;
        // The table holds a single row, and the UPDATE below has no WHERE and changes nothing
        // unless that row exists.
        if (found.Rows() == 0) {
            Result r;
            c->ExecOnce(r, "INSERT INTO schema_version (version) VALUES (0)", Params());
        }
        if (version > k_SchemaVersion)
            throw std::runtime_error("board store: the database's schema (version " +
                                     std::to_string(version) + ") is newer than this program's (" +
                                     std::to_string(k_SchemaVersion) + ")");
        // Each step and its version in the same transaction: a failed step leaves the version
        // found, with nothing of the step applied.
        for (const Migration& step : Migrations()) {
            // With the database at version 2, steps 1 and 2 are passed over and 3 is applied. The
            // last step applied sets the stored version, so the list must be in ascending order.
            if (step.version <= version) continue;
            for (const char* statement : step.statements) {
                Result r;
                c->ExecOnce(r, SchemaText(statement, Dialect::Postgresql).c_str(), Params());
            }
            Result r;
            c->ExecOnce(r, "UPDATE schema_version SET version = $1",
                        Params().Add(static_cast<int64_t>(step.version)));
        }
        return version;
    });
    return before;
}

int PgStore::SchemaVersion() {
    Lease c(*this);
    Result exists;
    // to_regclass gives NULL for a missing table where a SELECT from it would fail, so a database
    // never migrated reads as version 0. Booleans arrive as "t" or "f".
    c->ExecOnce(exists, "SELECT to_regclass('schema_version') IS NOT NULL", Params());
    if (exists.Text(0, 0) != "t") return 0;
    Result r;
    c->ExecOnce(r, "SELECT version FROM schema_version", Params());
    return r.Rows() > 0 ? static_cast<int>(r.Int(0, 0)) : 0;
}

Submitted PgStore::Submit(const NewRun& run) {
    Lease c(*this);
    c->PrepareAll();
    Result r;
    // The statement is atomic by itself, so it needs no transaction around it. The state hash
    // keeps its bits through the signed column: all ones is stored as -1, and the cast in Claim
    // turns it back.
    c->Exec(r, "submit",
            Params()
                .Add(run.nonce)
                .Add(run.ticketExpires)
                .Add(run.device)
                .Add(run.name)
                .Add(run.board)
                .Add(run.ticketIssued)
                .Add(run.submitted)
                .Add(run.stepLimit)
                .Add(static_cast<int64_t>(run.score))
                .Add(run.distance)
                .Add(static_cast<int64_t>(run.fruit))
                .Add(static_cast<int64_t>(run.premium))
                .Add(static_cast<int64_t>(run.stateHash))
                .Add(static_cast<int64_t>(run.steps))
                .Add(run.replay));
    Submitted out;
    if (r.Rows() == 0) {
        out.outcome = SubmitOutcome::TicketUsed;
        return out;
    }
    out.outcome = SubmitOutcome::Queued;
    out.run = r.Int(0, 0);
    return out;
}

// Drops the nonces that expired before now. After that, submit no longer recognises those tickets,
// and only their expiry keeps them from being used again.
void PgStore::ForgetTickets(int64_t now) {
    Lease c(*this);
    c->PrepareAll();
    Result r;
    c->Exec(r, "forget_tickets", Params().Add(now));
}

// Takes the claimable run with the lowest id. The attempts count includes this claim, so a run
// taken over once after a lease ran out comes back with 2. Nothing is returned when no run waits
// or when other claims have those waiting locked.
std::optional<Job> PgStore::Claim(const std::string& worker, int64_t now, int64_t leaseMillis) {
    Lease c(*this);
    c->PrepareAll();
    Result r;
    c->Exec(r, "claim", Params().Add(worker).Add(now).Add(leaseMillis));
    if (r.Rows() == 0) return std::nullopt;
    Job job;
    job.run = r.Int(0, 0);
    job.attempts = static_cast<int>(r.Int(0, 1));
    job.stepLimit = r.Int(0, 2);
    job.score = static_cast<int32_t>(r.Int(0, 3));
    job.distance = r.Real(0, 4);
    job.fruit = static_cast<int32_t>(r.Int(0, 5));
    job.premium = static_cast<int32_t>(r.Int(0, 6));
    job.stateHash = static_cast<uint64_t>(r.Int(0, 7));
    job.steps = static_cast<uint32_t>(r.Int(0, 8));
    job.replay = r.Bytes(0, 9);
    return job;
}

// The new lease counts from now, not from the old end: at 5000 with 3000 ms it lasts until 8000.
// False means the worker no longer holds the run, because its lease ran out, another took it or it
// is finished.
bool PgStore::Renew(int64_t run, const std::string& worker, int64_t now, int64_t leaseMillis) {
    Lease c(*this);
    c->PrepareAll();
    Result r;
    c->Exec(r, "renew", Params().Add(run).Add(worker).Add(now).Add(leaseMillis));
    return r.Changed() == 1;
}

// The run's final status and its entry or refusal count commit together. The update matches only a
// run still verifying under this worker's live lease, so a repeated Finish gets false and neither
// enters nor counts the run twice.
bool PgStore::Finish(int64_t run, const std::string& worker, int64_t now, const Verdict& verdict) {
    Lease c(*this);
    c->PrepareAll();
    return InTransaction(*c, [&] {
        Result done;
        c->Exec(done, "finish",
                Params()
                    .Add(run)
                    .Add(worker)
                    .Add(now)
                    .Add(std::string(verdict.verified ? "verified" : "refused"))
                    .Add(verdict.verified ? std::string() : verdict.reason)
                    .Add(verdict.verifyMillis)
                    .Add(static_cast<int64_t>(verdict.score))
                    .Add(verdict.distance));
        if (done.Rows() == 0) return false;  // the lease is not (or no longer) this worker's
        Result r;
        if (verdict.verified) {
            // The figures come from the update's RETURNING, so the entry gets the verdict's score
            // and distance, not those submitted. When the device already has an equal or better
            // entry, this changes nothing, the name included.
            c->Exec(r, "enter",
                    Params()
                        .Add(done.Text(0, 0))
                        .Add(done.Text(0, 1))
                        .Add(done.Text(0, 2))
                        .Add(done.Int(0, 3))
                        .Add(done.Real(0, 4))
                        .Add(run));
        } else {
            // Counted under the kind; the reason itself is kept with the run.
            c->Exec(r, "count_refusal", Params().Add(verdict.reasonKind));
        }
        return true;
    });
}

std::optional<RunInfo> PgStore::Run(int64_t run) {
    Lease c(*this);
    c->PrepareAll();
    Result r;
    c->Exec(r, "run_read", Params().Add(run));
    if (r.Rows() == 0) return std::nullopt;
    RunInfo info;
    info.run = run;
    std::string status = r.Text(0, 0);
    // Any status other than the three tested reads as Queued.
    info.status = status == "verified"    ? RunStatus::Verified
                  : status == "refused"   ? RunStatus::Refused
                  : status == "verifying" ? RunStatus::Verifying
                                          : RunStatus::Queued;
    info.reason = r.Text(0, 1);
    info.board = r.Text(0, 2);
    info.score = static_cast<int32_t>(r.Int(0, 3));
    if (info.status == RunStatus::Verified) {
        Result rank;
        // The rank is one more than the number of entries ahead, ties going to the lower run id.
        // For run 7 with score 100 against 120 (run 3), 100 (run 5), 100 (run 7) and 90, that is 1
        // + 2, so 3 of 4. A run its device has since beaten still gets a rank, with the better
        // entry counted ahead of it.
        c->Exec(rank, "run_rank",
                Params().Add(info.board).Add(static_cast<int64_t>(info.score)).Add(run));
        info.rank = rank.Int(0, 0);
        info.of = rank.Int(0, 1);
    }
    return info;
}

std::optional<std::vector<uint8_t>> PgStore::VerifiedReplay(int64_t run) {
    Lease c(*this);
    c->PrepareAll();
    Result r;
    c->Exec(r, "replay_verified", Params().Add(run));
    // An unknown run and one that is not verified look the same to the caller.
    if (r.Rows() == 0) return std::nullopt;
    return r.Bytes(0, 0);
}

BoardPage PgStore::Page(const std::string& board, int limit, const std::string& device,
                        int spread) {
    Lease c(*this);
    c->PrepareAll();
    BoardPage page;
    auto read = [&](std::vector<Entry>& into, int64_t count, int64_t offset) {
        Result r;
        c->Exec(r, "board_top", Params().Add(board).Add(count).Add(offset));
        for (int i = 0; i < r.Rows(); ++i) {
            Entry e;
            // Holds because board_top sorts by score and then run, the same order board_place and
            // run_rank count by; the three must change together.
            e.rank = offset + i + 1;
            e.name = r.Text(i, 0);
            e.score = static_cast<int32_t>(r.Int(i, 1));
            e.distance = r.Real(i, 2);
            e.run = r.Int(i, 3);
            into.push_back(std::move(e));
        }
    };
    // One snapshot for the size and both lists, so that ranks agree with each other.
    InTransaction(*c, [&] {
        // Has to be the first statement after BEGIN: PostgreSQL refuses to change the isolation
        // level once a query has run.
        c->Simple("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
        Result size;
        c->Exec(size, "board_size", Params().Add(board));
        page.size = size.Int(0, 0);
        read(page.top, limit < 0 ? 0 : limit, 0);
        if (!device.empty()) {
            Result place;
            c->Exec(place, "board_place", Params().Add(board).Add(device));
            // A device without an entry on this board leaves the list around it empty.
            if (place.Rows() > 0) {
                int64_t rank = place.Int(0, 0);
                int64_t s = spread < 0 ? 0 : spread;
                // For rank 10 and spread 2, from is 7 and the count 5, giving ranks 8 to 12. For
                // rank 2 and spread 5, from stops at 0 and the count is 7, giving ranks 1 to 7.
                // Near the end of the board the query just returns fewer rows.
                int64_t from = rank - 1 - s < 0 ? 0 : rank - 1 - s;
                read(page.around, rank - from + s, from);
            }
        }
        // InTransaction stores what the body returns, so the body cannot be void.
        return 0;
    });
    return page;
}

// Adds to the same counters as a refusal in Finish. Inserting and incrementing are one statement,
// so simultaneous callers lose no count.
void PgStore::CountRefusal(const std::string& reasonKind) {
    Lease c(*this);
    c->PrepareAll();
    Result r;
    c->Exec(r, "count_refusal", Params().Add(reasonKind));
}

// Returns the rows removed from both tables: three runs and one entry give 4. A worker still
// verifying one of these runs then gets false from Renew and Finish, as the row is gone.
int64_t PgStore::DeleteDevice(const std::string& device) {
    Lease c(*this);
    c->PrepareAll();
    // Runs before entries: Finish locks a run and then its entry, so the same order here
    // cannot deadlock with it.
    return InTransaction(*c, [&] {
        Result runs, entries;
        c->Exec(runs, "delete_runs", Params().Add(device));
        c->Exec(entries, "delete_entries", Params().Add(device));
        return runs.Changed() + entries.Changed();
    });
}

Metrics PgStore::ReadMetrics(int64_t now) {
    Lease c(*this);
    c->PrepareAll();
    Metrics m;
    Result runs;
    c->Exec(runs, "metrics_runs", Params().Add(now));
    // Runs whose lease has run out count as queued, since Claim would take them; verifying covers
    // live leases only.
    m.queued = runs.Int(0, 0);
    m.verifying = runs.Int(0, 1);
    m.verified = runs.Int(0, 2);
    // Stored in milliseconds, so 1500 becomes 1.5. The sum and the count below cover refused runs
    // as well as verified ones, which makes their quotient the mean time of a finished
    // verification.
    m.verifySecondsSum = static_cast<double>(runs.Int(0, 3)) / 1000.0;
    m.verifyCount = runs.Int(0, 4);
    Result refused;
    c->Exec(refused, "metrics_refusals", Params());
    for (int i = 0; i < refused.Rows(); ++i)
        m.refused.emplace_back(refused.Text(i, 0), refused.Int(i, 1));
    return m;
}

}  // namespace qmx::board
