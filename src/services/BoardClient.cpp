/*
 * Talks to the world board over HTTP and keeps the state the results screen shows. Submit puts a
 * run in the outbox, SendNext posts the first readable entry, OnSent sorts the answer into taken,
 * refused or try later, and Check then asks for the verdict until there is one. Tick drives this
 * loop: it stores the time, lets the HTTP client deliver answers, then starts whatever send or
 * check is due. Tickets, board pages, replay downloads and device deletion are separate requests
 * that report through their own callbacks. Sends and checks are timed against m_Now, so nothing is
 * retried or followed unless Tick keeps being called.
 */
#include "services/BoardClient.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace qmx {

namespace {
std::unique_ptr<BoardClient> s_Client;

// Only a 2xx answer holding a JSON object counts. An array or bare value is dropped here, so
// callers can look up keys without checking the type again.
std::optional<Json> JsonBody(const HttpResponse& r) {
    if (r.status < 200 || r.status >= 300) return std::nullopt;
    std::optional<Json> doc = ParseJson(r.body, nullptr);
    if (!doc || !doc->is_object()) return std::nullopt;
    return doc;
}

// A missing key and a value of the wrong type both read as "", so callers need only test for
// empty.
std::string Text(const Json& doc, const char* key) {
    return doc.contains(key) && doc[key].is_string() ? doc[key].get<std::string>() : std::string();
}

// Takes whole numbers only: 12 is read, while 12.0 or "12" gives the fallback.
int64_t Number(const Json& doc, const char* key, int64_t fallback) {
    return doc.contains(key) && doc[key].is_number_integer() ? doc[key].get<int64_t>() : fallback;
}

// A run id, whether the board writes it as a number or a string.
std::string RunId(const Json& doc) {
    if (!doc.contains("run")) return {};
    const Json& v = doc["run"];
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_string()) return v.get<std::string>();
    return {};
}

// A missing or malformed list gives no rows, and an element that is not an object is skipped. A
// row with missing fields is still kept, with zeros and empty strings in their place.
std::vector<BoardRow> Rows(const Json& doc, const char* key) {
    std::vector<BoardRow> rows;
    if (!doc.contains(key) || !doc[key].is_array()) return rows;
    for (const Json& e : doc[key]) {
        if (!e.is_object()) continue;
        BoardRow row;
        row.rank = Number(e, "rank", 0);
        row.name = Text(e, "name");
        row.score = Number(e, "score", 0);
        if (e.contains("distance") && e["distance"].is_number())
            row.distance = e["distance"].get<double>();
        row.run = RunId(e);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Why there was no usable answer, in a player's words.
std::string Trouble(const HttpResponse& r) {
    if (r.status == 0) return "the board cannot be reached";
    if (r.status == 429) return "the board is busy";
    if (r.status >= 500) return "the board is having trouble (" + std::to_string(r.status) + ")";
    // Callers come here with a 2xx only after failing to find what they needed in it, so the fault
    // lies in the body, not the status.
    if (r.status >= 200 && r.status < 300) return "the board's answer was not understood";
    return BoardReason(r);
}

// Refused for good: the board will never take this request as it stands.
bool Final(const HttpResponse& r) {
    // 408 (timeout) and 429 (too many requests) are the 4xx answers that may pass with time, so
    // they are left for a retry. Everything else in the range would fail the same way again.
    return r.status >= 400 && r.status < 500 && r.status != 408 && r.status != 429;
}
}  // namespace

// The board's own "error" text wins whatever the status. Without one, status 0 (no HTTP answer)
// gives the client's error, and any other status is named by its number.
std::string BoardReason(const HttpResponse& r) {
    if (std::optional<Json> doc = ParseJson(r.body, nullptr))
        if (doc->is_object()) {
            std::string why = Text(*doc, "error");
            if (!why.empty()) return why;
        }
    return r.status == 0 ? r.error : "the board answered " + std::to_string(r.status);
}

BoardClient::BoardClient(std::string origin, std::string dataDir, std::string device)
    : m_Http(std::move(origin)), m_Outbox(std::move(dataDir)), m_Device(std::move(device)) {}

BoardClient* BoardClient::Get() {
    return s_Client.get();
}

// Replaces and destroys the client held before, so a pointer kept from an earlier Get must not be
// used after this.
void BoardClient::Install(std::unique_ptr<BoardClient> client) {
    s_Client = std::move(client);
}

void BoardClient::RequestTicket(const std::string& kind, TicketDone done) {
    HttpRequest req;
    req.method = "POST";
    req.path = "/v1/tickets";
    req.body = Json{{"board", kind}, {"device", m_Device}}.dump();
    m_Http.Send(std::move(req), [this, kind, done](const HttpResponse& r) {
        std::optional<Json> doc = JsonBody(r);
        // A ticket is usable only with both its text and a whole-number seed; the other fields may
        // be missing and are then empty.
        if (!doc || Text(*doc, "ticket").empty() || !(*doc).contains("seed") ||
            !(*doc)["seed"].is_number_integer()) {
            if (done) done(std::nullopt, Trouble(r));
            return;
        }
        BoardTicket t;
        t.kind = kind;
        t.ticket = Text(*doc, "ticket");
        t.board = Text(*doc, "board");
        t.seed = static_cast<int32_t>((*doc)["seed"].get<int64_t>());
        t.code = Text(*doc, "code");
        t.expires = Text(*doc, "expires");
        // Dropping the old one first keeps at most one ticket per kind, which ticket() relies on
        // as it returns the first match.
        DropTicket(kind);
        m_Tickets.push_back(t);
        // The board's size follows; the ticket is good without it.
        // (It may have been taken for a run meanwhile: the answer still goes to `done`.)
        ReadBoard(
            t.board, 0,
            [this, t, done](const std::optional<BoardPage>& page, const std::string&) mutable {
                // If the page cannot be read, size stays -1 and `done` still gets the ticket, with
                // no error.
                if (page) t.size = page->size;
                for (BoardTicket& held : m_Tickets)
                    if (held.ticket == t.ticket) held.size = t.size;
                if (done) done(t, {});
            });
    });
}

// The pointer leads into m_Tickets, so it holds only until a ticket is added or dropped. Copy what
// is needed before asking for another.
const BoardTicket* BoardClient::ticket(const std::string& kind) const {
    for (const BoardTicket& t : m_Tickets)
        if (t.kind == kind) return &t;
    return nullptr;
}

void BoardClient::DropTicket(const std::string& kind) {
    m_Tickets.erase(std::remove_if(m_Tickets.begin(), m_Tickets.end(),
                                   [&](const BoardTicket& t) { return t.kind == kind; }),
                    m_Tickets.end());
}

void BoardClient::Submit(const std::string& name, const std::vector<uint8_t>& replay,
                         const std::string& board) {
    // The results follow one run at a time. Clearing the id and the checking flag here also makes
    // a late verdict on the previous run be ignored.
    m_Board = board;
    m_Run.clear();
    m_Rank = m_Of = -1;
    m_Checking = false;
    std::string error;
    m_WatchedPath = m_Outbox.Add(m_Device, name, replay, error);
    if (m_WatchedPath.empty()) {
        Log::Error("The run cannot be kept to send: " + error);
        SetStage(SendStage::Refused, "Not ranked: the run could not be kept to send");
        return;
    }
    Log::Info("World board: a run for " + board + " waits in the outbox to be sent");
    SetStage(SendStage::Sending, "Sending\u2026");
    // A new run is worth trying at once, whatever the last failure's wait.
    m_NextSend = 0.0;
    // One upload at a time: if another is under way, this run waits in the outbox and a later Tick
    // picks it up.
    if (!m_Sending) SendNext(m_Now);
}

void BoardClient::SendNext(double now) {
    for (const std::string& path : m_Outbox.List()) {
        OutboxEntry entry;
        // An entry that cannot be read is passed over, so it does not hold up the ones behind it.
        if (!m_Outbox.Read(path, entry)) continue;
        HttpRequest req;
        req.method = "POST";
        req.path = "/v1/runs";
        req.contentType = "application/octet-stream";
        req.headers = {{"X-Qmx-Device", entry.device},
                       {"X-Qmx-Name", HttpClient::PercentEncode(entry.name)}};
        req.body.assign(entry.replay.begin(), entry.replay.end());
        m_Sending = true;
        m_Http.Send(std::move(req), [this, path](const HttpResponse& r) {
            // Compared when the answer arrives, not when the request leaves: if a newer run was
            // submitted meanwhile, this answer no longer touches the stage on screen.
            OnSent(path, path == m_WatchedPath, r);
        });
        return;
    }
    (void)now;
}

void BoardClient::OnSent(const std::string& path, bool watched, const HttpResponse& r) {
    m_Sending = false;
    std::optional<Json> doc = JsonBody(r);
    const std::string run = doc ? RunId(*doc) : std::string();
    // The run id is the proof that the board took it. A 2xx without one falls through to the retry
    // below, and the file stays in the outbox.
    if (!run.empty()) {
        m_Outbox.Remove(path);
        Log::Info("World board: run " + run + " taken");
        m_Backoff = k_FirstRetrySeconds;
        // Due at once: as Tick polls before it looks at the outbox, the next waiting run can leave
        // in the same Tick.
        m_NextSend = m_Now;
        if (watched) {
            m_Run = run;
            m_Checking = true;
            m_NextCheck = m_Now;
            SetStage(SendStage::Checking, "Checking your run\u2026");
        }
        return;
    }
    // The file has to go, or SendNext would pick the same refused run each time and block the
    // rest.
    if (Final(r)) {
        m_Outbox.Remove(path);
        m_Backoff = k_FirstRetrySeconds;
        m_NextSend = m_Now;
        Log::Info("The board refused a run: " + BoardReason(r));
        if (watched) SetStage(SendStage::Refused, "Not ranked: " + BoardReason(r));
        return;
    }
    RetryLater(r);
    Log::Warning("World board: a run was not sent (" + Trouble(r) + "); it stays in the outbox");
    if (watched)
        SetStage(SendStage::Waiting,
                 "Not sent yet: " + Trouble(r) + ". It goes when the board answers.");
}

// The waits run 2, 4, 8, 16, 32, then 60 seconds. A Retry-After in seconds replaces the current
// wait, capped at 60 (so 120 becomes 60); one that does not start with a number, such as a date,
// is ignored. The backoff doubles either way, until an answer that settles a run resets it.
void BoardClient::RetryLater(const HttpResponse& r) {
    double wait = m_Backoff;
    if (!r.retryAfter.empty()) {
        char* end = nullptr;
        const double asked = std::strtod(r.retryAfter.c_str(), &end);
        if (end != r.retryAfter.c_str() && asked > 0.0)
            wait = std::min(asked, k_LongestRetrySeconds);
    }
    m_NextSend = m_Now + wait;
    m_Backoff = std::min(m_Backoff * 2.0, k_LongestRetrySeconds);
}

void BoardClient::Check() {
    // Without this, Tick would start another check on each frame while the first is still
    // unanswered.
    m_NextCheck = m_Now + 3600.0;  // until this check is answered
    HttpRequest req;
    req.path = "/v1/runs/" + HttpClient::PercentEncode(m_Run);
    const std::string run = m_Run;
    m_Http.Send(std::move(req), [this, run](const HttpResponse& r) {
        // Submit clears m_Run and OnSent sets the new id, so a mismatch means this verdict belongs
        // to an earlier run.
        if (run != m_Run) return;  // a newer run is followed now
        std::optional<Json> doc = JsonBody(r);
        const std::string status = doc ? Text(*doc, "status") : std::string();
        if (status == "verified") {
            m_Checking = false;
            m_Rank = Number(*doc, "rank", -1);
            m_Of = Number(*doc, "of", -1);
            std::string line = "World rank " + std::to_string(m_Rank);
            if (m_Of > 0) line += " of " + std::to_string(m_Of);
            SetStage(SendStage::Ranked, line);
        } else if (status == "refused") {
            m_Checking = false;
            std::string why = Text(*doc, "reason");
            SetStage(SendStage::Refused, "Not ranked: " + (why.empty() ? "refused" : why));
        } else {
            // No verdict yet: ask again after 1 second if the board answered properly, or after 2
            // if it did not.
            m_NextCheck = m_Now + (doc ? k_CheckEverySeconds : k_FirstRetrySeconds);
        }
    });
}

// `around` is asked for only when there is a device key. RequestTicket passes a limit of 0, as it
// wants just the size.
void BoardClient::ReadBoard(const std::string& board, int limit, PageDone done) {
    HttpRequest req;
    req.path = "/v1/boards/" + HttpClient::PercentEncode(board) +
               "?limit=" + std::to_string(limit) + (m_Device.empty() ? "" : "&around=" + m_Device);
    m_Http.Send(std::move(req), [done](const HttpResponse& r) {
        std::optional<Json> doc = JsonBody(r);
        if (!doc) {
            if (done) done(std::nullopt, Trouble(r));
            return;
        }
        BoardPage page;
        page.board = Text(*doc, "board");
        page.size = Number(*doc, "size", 0);
        page.entries = Rows(*doc, "entries");
        page.around = Rows(*doc, "around");
        if (done) done(page, {});
    });
}

void BoardClient::DownloadReplay(const std::string& run, BytesDone done) {
    HttpRequest req;
    req.path = "/v1/runs/" + HttpClient::PercentEncode(run) + "/replay";
    m_Http.Send(std::move(req), [done](const HttpResponse& r) {
        // The body is raw replay bytes rather than JSON, so an empty one has to be caught here; it
        // gets its own reason because Trouble has no words for it.
        if (r.status != 200 || r.body.empty()) {
            if (done) done(std::nullopt, r.status == 200 ? "an empty replay" : Trouble(r));
            return;
        }
        if (done) done(std::vector<uint8_t>(r.body.begin(), r.body.end()), {});
    });
}

void BoardClient::DeleteDevice(std::function<void(bool, const std::string&)> done) {
    HttpRequest req;
    req.method = "DELETE";
    req.path = "/v1/devices/" + HttpClient::PercentEncode(m_Device);
    m_Deletion = "asking";
    m_Http.Send(std::move(req), [this, done](const HttpResponse& r) {
        // The status alone decides; the body is read only to word a failure.
        const bool ok = r.status >= 200 && r.status < 300;
        m_Deletion = ok ? "done" : "failed";
        if (done) done(ok, ok ? std::string() : Trouble(r));
    });
}

void BoardClient::Tick(double now) {
    // Set before Poll, because the callbacks run inside it and reckon their next send and check
    // from m_Now.
    m_Now = now;
    m_Http.Poll();
    if (sharing && !m_Sending && now >= m_NextSend) {
        // Set before SendNext, so that an answer arriving later can overwrite it with its own
        // time.
        m_NextSend = now + k_CheckEverySeconds;  // an empty outbox is looked at again later
        SendNext(now);
    }
    if (m_Checking && now >= m_NextCheck) Check();
}

void BoardClient::SetStage(SendStage stage, std::string line) {
    m_Stage = stage;
    m_Line = std::move(line);
}

Json BoardClient::Report() const {
    // Indexed by the value of SendStage, so the names must keep the enum's order and a new stage
    // needs its name at the same place.
    static constexpr const char* k_Stages[] = {"none",     "sending", "waiting",
                                               "checking", "ranked",  "refused"};
    Json board = {{"status", m_Line},   {"stage", k_Stages[static_cast<int>(m_Stage)]},
                  {"board", m_Board},   {"run", m_Run},
                  {"rank", m_Rank},     {"of", m_Of},
                  {"queued", queued()}, {"longestFrameMs", longestFrameMs}};
    Json tickets = Json::object();
    for (const BoardTicket& t : m_Tickets)
        tickets[t.kind] = {
            {"board", t.board}, {"seed", t.seed}, {"code", t.code}, {"size", t.size}};
    board["tickets"] = tickets;
    return board;
}

}  // namespace qmx
