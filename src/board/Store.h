#pragma once
// The board's storage: one small interface that both back ends (SQLite, PostgreSQL) implement
// with the same schema and the same versioned migrations. The server and the workers see only
// this; nothing above it writes SQL.
//
// Conventions every back end keeps:
// - Times are milliseconds since the Unix epoch, passed in by the caller (no clock in here, so
//   leases and expiry can be tested without waiting).
// - `device` is never the device key itself: it is the key's SHA-256 in hex (DeviceHash), so a
//   copy of the database does not hand out anyone's key.
// - Every statement is prepared with bound parameters; no text from outside is put into SQL.
// - A run moves queued -> verifying -> verified | refused. Only the worker holding an unexpired
//   lease may finish it, and only once; a lease that runs out puts the run back in reach of
//   Claim, so a worker killed mid-run loses nothing and nothing is counted twice.
// - A 64-bit state hash is stored as the signed integer of the same bits (SQL has no unsigned).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qmx::board {

// The schema version these sources migrate to. Each back end keeps `schema_version` (one row)
// and applies, in one transaction each, the steps above the version it finds.
inline constexpr int k_SchemaVersion = 1;

enum class RunStatus { Queued, Verifying, Verified, Refused };
const char* RunStatusName(RunStatus status);  // "queued", "verifying", "verified", "refused"

// What a submission that passed the door brings in.
struct NewRun {
    std::string device;         // DeviceHash of the sender
    std::string name;           // the player's name, already checked (1-16 printable)
    std::string board;          // "daily-2027-01-03", "weekly-2027-W01", "open"
    std::string nonce;          // the ticket's nonce: a ticket is used once, ever
    int64_t ticketExpires = 0;  // when the nonce may be forgotten (the ticket is refused after)
    int64_t ticketIssued = 0;
    int64_t submitted = 0;
    int64_t stepLimit = 0;  // the most steps verification may play (from the ticket's life)
    // What the replay claims; verification must reach the same.
    int32_t score = 0;
    double distance = 0.0;
    int32_t fruit = 0;
    int32_t premium = 0;
    uint64_t stateHash = 0;
    uint32_t steps = 0;
    std::vector<uint8_t> replay;
};

enum class SubmitOutcome { Queued, TicketUsed };
struct Submitted {
    SubmitOutcome outcome = SubmitOutcome::Queued;
    int64_t run = 0;  // the new run's id when queued
};

// A run handed to a worker under a lease.
struct Job {
    int64_t run = 0;
    int attempts = 0;  // claims so far, this one included (a run that keeps killing its
                       // worker is refused rather than retried for ever)
    int64_t stepLimit = 0;
    int32_t score = 0;
    double distance = 0.0;
    int32_t fruit = 0;
    int32_t premium = 0;
    uint64_t stateHash = 0;
    uint32_t steps = 0;
    std::vector<uint8_t> replay;
};

// How a verification ended.
struct Verdict {
    bool verified = false;
    std::string reason;      // for a refusal: what differed, in plain words
    std::string reasonKind;  // a short fixed key for counting ("score", "fingerprint", "budget")
    int64_t verifyMillis = 0;
    // A verified run's figures as the re-simulation reached them: these are stored and ranked.
    int32_t score = 0;
    double distance = 0.0;
};

struct RunInfo {
    int64_t run = 0;
    RunStatus status = RunStatus::Queued;
    std::string reason;
    std::string board;
    int32_t score = 0;
    std::optional<int64_t> rank;  // verified runs: the place its score holds on its board
    std::optional<int64_t> of;    // ... among that many entries
};

struct Entry {
    int64_t rank = 0;
    std::string name;
    int32_t score = 0;
    double distance = 0.0;
    int64_t run = 0;
};

struct BoardPage {
    int64_t size = 0;           // entries on the board (one per device)
    std::vector<Entry> top;     // the first `limit`, best first
    std::vector<Entry> around;  // the device's entry with up to `spread` either side; empty
                                // when the device has no entry
};

struct Metrics {
    int64_t queued = 0;     // waiting for a worker (expired leases included)
    int64_t verifying = 0;  // under a live lease
    int64_t verified = 0;
    std::vector<std::pair<std::string, int64_t>> refused;  // by reason kind, door and workers
    double verifySecondsSum = 0.0;
    int64_t verifyCount = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // Brings the schema up to k_SchemaVersion (creating it on an empty database); returns the
    // version found before. A database newer than these sources is an error (throws).
    virtual int Migrate() = 0;
    virtual int SchemaVersion() = 0;

    // Marks the ticket's nonce used and queues the run, as one transaction: a nonce seen before
    // gives TicketUsed and stores nothing.
    virtual Submitted Submit(const NewRun& run) = 0;
    // Forgets used nonces whose tickets expired before `now` (they are refused as expired).
    virtual void ForgetTickets(int64_t now) = 0;

    // The oldest queued run (or one whose lease ran out), leased to `worker` until
    // now + leaseMillis; nothing when the queue is empty.
    virtual std::optional<Job> Claim(const std::string& worker, int64_t now,
                                     int64_t leaseMillis) = 0;
    // Extends a lease the worker still holds; false when it is no longer the worker's.
    virtual bool Renew(int64_t run, const std::string& worker, int64_t now,
                       int64_t leaseMillis) = 0;
    // Ends the run with the verdict, only if `worker` holds its lease at `now` (false otherwise,
    // and nothing changes). A verified run enters its board: one entry per device per board,
    // kept only while it is that device's best. A refusal is counted under its reason kind.
    virtual bool Finish(int64_t run, const std::string& worker, int64_t now,
                        const Verdict& verdict) = 0;

    virtual std::optional<RunInfo> Run(int64_t run) = 0;
    // The replay of a verified run; nothing for any other.
    virtual std::optional<std::vector<uint8_t>> VerifiedReplay(int64_t run) = 0;

    // Best first (higher score; an equal score: the earlier run). `device` may be empty.
    virtual BoardPage Page(const std::string& board, int limit, const std::string& device,
                           int spread) = 0;

    // A refusal at the door: only its count is kept.
    virtual void CountRefusal(const std::string& reasonKind) = 0;

    // The device's entries and runs are gone; returns how many rows went.
    virtual int64_t DeleteDevice(const std::string& device) = 0;

    virtual Metrics ReadMetrics(int64_t now) = 0;
};

// The form `device` takes in the store: SHA-256 of the key, 64 lowercase hex characters.
std::string DeviceHash(const std::string& deviceKey);

}  // namespace qmx::board
