#pragma once
// The board's schema, one list of migration steps for both back ends. The SQL is kept to what
// SQLite and PostgreSQL both read; the few words that differ are written as placeholders that
// the back end fills in (SchemaText): {id} the run id column, {blob} a byte string, {big} a
// 64-bit integer.
#include <string>
#include <string_view>
#include <vector>

namespace qmx::board {

enum class Dialect { Sqlite, Postgresql };

struct Migration {
    int version;                          // the schema version this step reaches
    std::vector<const char*> statements;  // run in order, in one transaction
};

// Step 1 is the whole schema:
// - runs: every accepted submission and where it stands (the lease lives on the row);
// - tickets_used: nonces of tickets already spent, until they expire;
// - entries: a device's best verified run on each board;
// - refusals: how many submissions were refused, by reason kind (nothing else kept of them).
inline const std::vector<Migration>& Migrations() {
    static const std::vector<Migration> s_Steps = {
        {1,
         {
             "CREATE TABLE runs ("
             " id {id},"
             " device TEXT NOT NULL, name TEXT NOT NULL, board TEXT NOT NULL,"
             " status TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '',"
             " ticket_issued {big} NOT NULL, submitted {big} NOT NULL, step_limit {big} NOT NULL,"
             " score INTEGER NOT NULL, distance DOUBLE PRECISION NOT NULL,"
             " fruit INTEGER NOT NULL, premium INTEGER NOT NULL,"
             " state_hash {big} NOT NULL, steps {big} NOT NULL,"
             " lease_owner TEXT NOT NULL DEFAULT '', lease_until {big} NOT NULL DEFAULT 0,"
             " attempts INTEGER NOT NULL DEFAULT 0, verify_millis {big} NOT NULL DEFAULT 0,"
             " finished {big} NOT NULL DEFAULT 0,"
             " replay {blob} NOT NULL)",
             "CREATE INDEX runs_claim ON runs (status, lease_until, id)",
             "CREATE INDEX runs_device ON runs (device)",
             "CREATE TABLE tickets_used (nonce TEXT PRIMARY KEY, expires {big} NOT NULL)",
             "CREATE INDEX tickets_used_expires ON tickets_used (expires)",
             "CREATE TABLE entries ("
             " board TEXT NOT NULL, device TEXT NOT NULL, name TEXT NOT NULL,"
             " score INTEGER NOT NULL, distance DOUBLE PRECISION NOT NULL, run {big} NOT NULL,"
             " PRIMARY KEY (board, device))",
             "CREATE INDEX entries_rank ON entries (board, score DESC, run)",
             "CREATE TABLE refusals (reason TEXT PRIMARY KEY, count {big} NOT NULL)",
         }},
    };
    return s_Steps;
}

// The step's statement with the dialect's words in place of the placeholders.
inline std::string SchemaText(const char* statement, Dialect dialect) {
    const bool lite = dialect == Dialect::Sqlite;
    std::string out;
    for (const char* p = statement; *p; ++p) {
        std::string_view rest(p);
        auto put = [&](std::string_view key, const char* word) {
            if (!rest.starts_with(key)) return false;
            out += word;
            p += key.size() - 1;
            return true;
        };
        if (put("{id}", lite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY"))
            continue;
        if (put("{blob}", lite ? "BLOB" : "BYTEA")) continue;
        if (put("{big}", lite ? "INTEGER" : "BIGINT")) continue;
        out += *p;
    }
    return out;
}

}  // namespace qmx::board
