#pragma once
// The game's side of the world board: tickets for ranked runs, finished runs sent through the
// outbox, their verdicts followed, the boards read, and this device's data deleted. Everything
// goes through HttpClient, so nothing here waits on the network: calls return at once, answers
// come back through callbacks from Tick (the game's thread, between frames).
//
// A run to send is first written to the outbox, then sent; it leaves the outbox only once the
// board has answered for it (taken, or refused for good). A run the board took but whose answer
// was lost is sent again later and refused as a ticket used before: it is ranked once. Sending
// waits after each failure (2 s, doubling to a minute, or the board's Retry-After).
//
// One instance, made at start only when the game is given a board (--board, or the page's own
// origin in the browser); without one there is no network at all. Knows replays only as bytes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/net/HttpClient.h"
#include "services/Outbox.h"

namespace qmx {

struct BoardTicket {
    std::string kind;    // what was asked: "daily", "weekly", "open"
    std::string ticket;  // opaque, stored in the run's replay
    std::string board;   // "daily-2027-01-03", "weekly-2027-W01", "open"
    int32_t seed = 0;
    std::string code;     // the track's six letters
    std::string expires;  // ISO-8601
    int64_t size = -1;    // runs on that board, -1 until known
};

struct BoardRow {
    int64_t rank = 0;
    std::string name;
    int64_t score = 0;
    double distance = 0.0;
    std::string run;
};

struct BoardPage {
    std::string board;
    int64_t size = 0;
    std::vector<BoardRow> entries;
    std::vector<BoardRow> around;
};

// Where the last run sent stands.
enum class SendStage { None, Sending, Waiting, Checking, Ranked, Refused };

class BoardClient {
public:
    static constexpr double k_FirstRetrySeconds = 2.0;
    static constexpr double k_LongestRetrySeconds = 60.0;
    static constexpr double k_CheckEverySeconds = 1.0;

    BoardClient(std::string origin, std::string dataDir, std::string device);

    // The live client, or null (no board given).
    static BoardClient* Get();
    static void Install(std::unique_ptr<BoardClient> client);

    void SetDevice(const std::string& key) { m_Device = key; }
    // While off (the player does not share), the outbox waits and nothing is sent.
    bool sharing = true;
    const std::string& device() const { return m_Device; }

    // A ticket for a board kind; `done` gets it, or nothing with the reason in plain words.
    using TicketDone = std::function<void(const std::optional<BoardTicket>&, const std::string&)>;
    void RequestTicket(const std::string& kind, TicketDone done);
    // The last ticket received for a kind (fetched when a rule was chosen).
    const BoardTicket* ticket(const std::string& kind) const;
    // Forgets a used ticket, so that the next run of that kind asks for a new one.
    void DropTicket(const std::string& kind);

    // A finished ranked run: into the outbox, then sent; the stage follows it.
    void Submit(const std::string& name, const std::vector<uint8_t>& replay,
                const std::string& board);

    using PageDone = std::function<void(const std::optional<BoardPage>&, const std::string&)>;
    void ReadBoard(const std::string& board, int limit, PageDone done);
    using BytesDone =
        std::function<void(const std::optional<std::vector<uint8_t>>&, const std::string&)>;
    void DownloadReplay(const std::string& run, BytesDone done);
    // Asks the board to forget this device; `done(true)` once it has, else with the reason.
    void DeleteDevice(std::function<void(bool, const std::string&)> done);
    // The last deletion: "" (none asked), "asking", "done" or "failed".
    const std::string& deletion() const { return m_Deletion; }

    // Delivers answers and drives the outbox and the checks; `now` in real seconds.
    void Tick(double now);

    SendStage stage() const { return m_Stage; }
    // The results' line: "Sending…", "Checking your run…", "World rank 12 of 340",
    // "Not ranked: REASON", or why the run waits; empty when no run was sent.
    const std::string& line() const { return m_Line; }
    size_t queued() const { return m_Outbox.Count(); }
    // The report's "board" object.
    Json Report() const;
    // The worst real time a frame took since start (ms), for the report.
    double longestFrameMs = 0.0;

    HttpClient& http() { return m_Http; }

private:
    void SendNext(double now);
    void OnSent(const std::string& path, bool watched, const HttpResponse& r);
    void Check();
    void SetStage(SendStage stage, std::string line);
    void RetryLater(const HttpResponse& r);

    HttpClient m_Http;
    Outbox m_Outbox;
    std::string m_Device;
    std::vector<BoardTicket> m_Tickets;

    bool m_Sending = false;
    double m_Now = 0.0;
    double m_NextSend = 0.0;
    double m_Backoff = k_FirstRetrySeconds;
    std::string m_WatchedPath;  // the outbox file of the run the results follow

    SendStage m_Stage = SendStage::None;
    std::string m_Line;
    std::string m_Board;  // the watched run's board
    std::string m_Run;    // its id once the board took it
    int64_t m_Rank = -1, m_Of = -1;
    bool m_Checking = false;
    std::string m_Deletion;
    double m_NextCheck = 0.0;
};

// The plain words of a board's error answer: its {"error"} when it has one.
std::string BoardReason(const HttpResponse& r);

}  // namespace qmx
