/*
 * Answers the board's HTTP API by joining the ticket signer, the door checks and the store. The
 * constructor sets the limits and registers the routes; after that the order is Bind, then Serve,
 * which blocks until another thread calls Stop. A request first passes the address limiter, and
 * the routes that write also pass a device limiter. A ticket handed out by /v1/tickets comes back
 * inside a replay to /v1/runs, where Admit checks it and the store queues the run; clients then
 * ask /v1/runs/N for the outcome. Handlers run at the same time on pool threads and share the
 * store, the limiters and the m_Limited counter.
 */
#include "board/BoardServer.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "board/BoardLog.h"
#include "board/Calendar.h"
#include "board/Names.h"
#include "run/SeedCode.h"

namespace qmx::board {
namespace {

using Json = nlohmann::json;

constexpr size_t k_MaxTicketRequest = 1024;
constexpr int k_MaxLimit = 100;
// Passed to Store::Page along with the device hash, for the "around" part of a board page.
constexpr int k_Spread = 5;

// dump throws on text that is not valid UTF-8; inside a handler that ends in the exception
// handler's 500.
void Answer(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Error(httplib::Response& res, int status, const std::string& words) {
    Answer(res, status, Json{{"error", words}});
}

// Checks the shape only, not the calendar: "daily-2027-99-99" passes. The static regex is compiled
// once, on first use, and the length test keeps long input away from it.
bool BoardName(const std::string& s) {
    static const std::regex k_Board(
        "open|daily-[0-9]{4}-[0-9]{2}-[0-9]{2}|weekly-[0-9]{4}-W[0-9]{2}");
    return s.size() <= 24 && std::regex_match(s, k_Board);
}

Json EntryJson(const Entry& e) {
    return Json{{"rank", e.rank},
                {"name", e.name},
                {"score", e.score},
                {"distance", e.distance},
                {"run", e.run}};
}

}  // namespace

// The limiters read m_Settings, not the parameter, which has been moved from by then. That works
// because the class declares m_Settings before them; keep that order.
BoardServer::BoardServer(Store& store, const Bytes& key, DoorRules rules, ServerSettings settings)
    : m_Store(store),
      m_Signer(key),
      m_Rules(std::move(rules)),
      m_Settings(std::move(settings)),
      m_ByDevice(m_Settings.devicePerMinute),
      m_ByAddress(m_Settings.addressPerMinute),
      m_Http(std::make_unique<httplib::Server>()) {
    auto& http = *m_Http;
    const int threads = m_Settings.threads;
    // httplib takes ownership of the returned pool. The count is captured by value, so the factory
    // does not depend on this object.
    http.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    // Slow or idle connections let go; a body never larger than twice a replay is even read.
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(100);
    // The room above k_MaxBody lets a slightly oversized replay reach Admit, which answers with a
    // JSON reason and has it counted as "too_large"; beyond twice the size the library rejects it.
    http.set_payload_max_length(2 * DoorRules::k_MaxBody);
    // The exception's text goes to the log only; the client gets a fixed sentence.
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            try {
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                BoardLog::Error(std::string("request failed: ") + e.what());
            }
            Error(res, 500, "the server could not answer");
        });
    Routes();
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// full type to delete it.
BoardServer::~BoardServer() = default;

// Both branches end in one convention: a positive m_Port is bound, anything else is failure. With
// port 0 the system picks, and Port() then gives the real number.
void BoardServer::Bind() {
    if (m_Settings.port == 0) {
        m_Port = m_Http->bind_to_any_port(m_Settings.host);
    } else {
        m_Port = m_Http->bind_to_port(m_Settings.host, m_Settings.port) ? m_Settings.port : -1;
    }
    if (m_Port <= 0)
        throw std::runtime_error("cannot listen on " + m_Settings.host + ":" +
                                 std::to_string(m_Settings.port));
}

void BoardServer::Serve() {
    m_Http->listen_after_bind();
}

void BoardServer::Stop() {
    m_Http->stop();
}

// Called once, from the constructor, before the server listens. The handlers capture this, so the
// object must outlive Serve.
void BoardServer::Routes() {
    auto& http = *m_Http;
    // Every request counts against its address first.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Take returns 0 when the request may go on; otherwise the wait is sent as Retry-After,
        // which HTTP reads in seconds. Handled ends the request here, so no route runs.
        if (int64_t wait = m_ByAddress.Take("a:" + req.remote_addr, NowMillis())) {
            ++m_Limited;
            res.set_header("Retry-After", std::to_string(wait));
            Error(res, 429, "too many requests: try again later");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // On true the 429 has already been written and the caller must simply return. The handlers
    // copy this lambda, since the local one is gone once Routes returns.
    auto limitedDevice = [this](const std::string& key, httplib::Response& res) {
        if (int64_t wait = m_ByDevice.Take("d:" + DeviceHash(key), NowMillis())) {
            ++m_Limited;
            res.set_header("Retry-After", std::to_string(wait));
            Error(res, 429, "too many requests from this device: try again later");
            return true;
        }
        return false;
    };

    http.Post("/v1/tickets", [this, limitedDevice](const httplib::Request& req,
                                                   httplib::Response& res) {
        if (req.body.size() > k_MaxTicketRequest) return Error(res, 413, "request too large");
        // With exceptions off, bad JSON yields a discarded value, which is not an object and so
        // gets the 400 below. The contains tests must stay ahead of the lookups.
        Json in = Json::parse(req.body, nullptr, false);
        if (!in.is_object() || !in.contains("board") || !in["board"].is_string() ||
            !in.contains("device") || !in["device"].is_string())
            return Error(res, 400,
                         "expected {\"board\": \"daily\"|\"weekly\"|\"open\", \"device\": KEY}");
        const std::string kind = in["board"], device = in["device"];
        if (!IsDeviceKey(device))
            return Error(res, 400, "a device key is 32 lowercase hex characters");
        // Comes after the key check, so malformed keys take nothing from the device limiter, but
        // before the board kind is checked, so a request with a wrong kind still counts.
        if (limitedDevice(device, res)) return;
        const int64_t now = NowMillis();
        TicketClaims c;
        if (kind == "daily") {
            c.board = DailyBoard(now);
            // Only the board's name goes into the seed, not the device or the exact time, so the
            // players of one day's board are asked for the same track.
            c.seed = m_Signer.BoardSeed(c.board);
        } else if (kind == "weekly") {
            c.board = WeeklyBoard(now);
            c.seed = m_Signer.BoardSeed(c.board);
        } else if (kind == "open") {
            c.board = "open";
            Bytes r = RandomBytes(8);
            uint64_t v = 0;
            // Folds eight random bytes into one 64-bit number, first byte highest: 01 02 gives
            // 258. The remainder brings it into 0 to k_Count - 1; with so wide a source, the bias
            // is negligible.
            for (uint8_t b : r) v = v << 8 | b;
            c.seed = static_cast<int32_t>(v % static_cast<uint64_t>(SeedCode::k_Count));
        } else {
            return Error(res, 400, "a board is \"daily\", \"weekly\" or \"open\"");
        }
        c.deviceTag = m_Signer.DeviceTag(device);
        c.issued = now;
        // The life set here also bounds the run: StepLimit turns expires minus issued into the
        // most steps Admit accepts.
        c.expires = now + m_Settings.ticketMillis;
        c.nonce = Hex(RandomBytes(16));
        Answer(res, 201,
               Json{{"ticket", m_Signer.Sign(c)},
                    {"board", c.board},
                    {"seed", c.seed},
                    {"code", SeedCode::FromSeed(c.seed)},
                    {"expires", IsoTime(c.expires)}});
    });

    http.Post("/v1/runs",
              [this, limitedDevice](const httplib::Request& req, httplib::Response& res) {
                  const std::string device = req.get_header_value("X-Qmx-Device");
                  // A malformed key skips the device limiter and goes on to Admit, which refuses
                  // it as "device", so it still shows in the refusal counts.
                  if (IsDeviceKey(device) && limitedDevice(device, res)) return;
                  const std::string name = req.get_header_value("X-Qmx-Name");
                  Submission s{device, name, req.body};
                  auto admitted = Admit(s, m_Signer, m_Rules, NowMillis());
                  if (auto* refusal = std::get_if<Refusal>(&admitted)) {
                      m_Store.CountRefusal(refusal->kind);
                      BoardLog::Info("submission refused at the door: " + refusal->kind);
                      return Error(res, refusal->status, refusal->reason);
                  }
                  const NewRun& run = std::get<NewRun>(admitted);
                  // Admit keeps no memory between calls, so a second use of a ticket shows only
                  // here, from the store. It is counted like a refusal by Admit.
                  Submitted done = m_Store.Submit(run);
                  if (done.outcome == SubmitOutcome::TicketUsed) {
                      m_Store.CountRefusal("ticket_used");
                      BoardLog::Info("submission refused at the door: ticket_used");
                      return Error(res, 409, "the ticket was used before");
                  }
                  BoardLog::Info("run " + std::to_string(done.run) + " queued on " + run.board);
                  // 202 and not 201, because the run is only queued: a worker has yet to verify
                  // it.
                  Answer(res, 202, Json{{"run", done.run}, {"status", "queued"}});
              });

    http.Get(R"(/v1/runs/([0-9]{1,18}))", [this](const httplib::Request& req,
                                                 httplib::Response& res) {
        // The route matches at most 18 digits, which fit in 64 bits, so stoll cannot overflow; a
        // longer number matches no route.
        auto info = m_Store.Run(std::stoll(req.matches[1]));
        if (!info) return Error(res, 404, "no such run");
        Json out{
            {"run", info->run}, {"status", RunStatusName(info->status)}, {"board", info->board}};
        if (info->status == RunStatus::Refused) out["reason"] = info->reason;
        // The score appears only once the run is verified; before that it is merely what the
        // client claimed. Rank and total are left out when the store has none.
        if (info->status == RunStatus::Verified) {
            out["score"] = info->score;
            if (info->rank) out["rank"] = *info->rank;
            if (info->of) out["of"] = *info->of;
        }
        Answer(res, 200, out);
    });

    http.Get(R"(/v1/runs/([0-9]{1,18})/replay)", [this](const httplib::Request& req,
                                                        httplib::Response& res) {
        // Unknown, waiting and refused runs get the same 404.
        auto bytes = m_Store.VerifiedReplay(std::stoll(req.matches[1]));
        if (!bytes) return Error(res, 404, "no verified run of that number");
        res.set_content(std::string(bytes->begin(), bytes->end()), "application/octet-stream");
    });

    http.Get(R"(/v1/boards/([a-zA-Z0-9-]{1,40}))", [this](const httplib::Request& req,
                                                          httplib::Response& res) {
        const std::string board = req.matches[1];
        // The route's pattern is looser than a real board name, so that most wrong names get this
        // JSON answer.
        if (!BoardName(board)) return Error(res, 404, "no such board");
        int limit = 10;
        if (req.has_param("limit")) {
            const std::string l = req.get_param_value("limit");
            // Three digits at most keep stoi within range; "000" passes here and fails the range
            // test below.
            if (l.empty() || l.size() > 3 || l.find_first_not_of("0123456789") != std::string::npos)
                return Error(res, 400, "limit is a number from 1 to 100");
            limit = std::stoi(l);
            if (limit < 1 || limit > k_MaxLimit)
                return Error(res, 400, "limit is a number from 1 to 100");
        }
        std::string device;
        if (req.has_param("around")) {
            const std::string key = req.get_param_value("around");
            if (!IsDeviceKey(key)) return Error(res, 400, "around is a device key");
            // The same hash Admit stores with a run, so the device's own entries can be found.
            // Without "around" the string stays empty.
            device = DeviceHash(key);
        }
        BoardPage page = m_Store.Page(board, limit, device, k_Spread);
        Json top = Json::array(), around = Json::array();
        for (const Entry& e : page.top) top.push_back(EntryJson(e));
        for (const Entry& e : page.around) around.push_back(EntryJson(e));
        Answer(res, 200,
               Json{{"board", board}, {"size", page.size}, {"entries", top}, {"around", around}});
    });

    http.Delete(R"(/v1/devices/([^/]{1,64}))",
                [this, limitedDevice](const httplib::Request& req, httplib::Response& res) {
                    const std::string key = req.matches[1];
                    if (!IsDeviceKey(key))
                        return Error(res, 400, "a device key is 32 lowercase hex characters");
                    if (limitedDevice(key, res)) return;
                    // The answer is 204 however many rows went, so repeating a deletion is
                    // harmless. The log gets the count, not the device.
                    const int64_t gone = m_Store.DeleteDevice(DeviceHash(key));
                    BoardLog::Info("a device's data deleted (" + std::to_string(gone) + " rows)");
                    res.status = 204;
                });

    http.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        m_Store.SchemaVersion();  // throws (500) when the database does not answer
        res.set_content("ok", "text/plain");
    });

    http.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        const Metrics m = m_Store.ReadMetrics(NowMillis());
        std::ostringstream o;
        o << "# HELP qmx_board_queue_depth Runs waiting for a worker.\n"
             "# TYPE qmx_board_queue_depth gauge\n"
          << "qmx_board_queue_depth " << m.queued << "\n"
          << "# HELP qmx_board_verifying Runs being verified now.\n"
             "# TYPE qmx_board_verifying gauge\n"
          << "qmx_board_verifying " << m.verifying << "\n"
          << "# HELP qmx_board_verified_total Runs verified (their devices' data not deleted).\n"
             "# TYPE qmx_board_verified_total counter\n"
          << "qmx_board_verified_total " << m.verified << "\n"
          << "# HELP qmx_board_refused_total Submissions refused, at the door or by a worker.\n"
             "# TYPE qmx_board_refused_total counter\n";
        // One line per reason. The door's kinds, such as "too_fast" or "ticket_used", get here
        // through CountRefusal.
        for (const auto& [reason, count] : m.refused)
            o << "qmx_board_refused_total{reason=\"" << reason << "\"} " << count << "\n";
        o << "# HELP qmx_board_verification_seconds Time spent verifying runs.\n"
             "# TYPE qmx_board_verification_seconds summary\n"
          << "qmx_board_verification_seconds_sum " << m.verifySecondsSum << "\n"
          << "qmx_board_verification_seconds_count " << m.verifyCount << "\n"
          << "# HELP qmx_board_rate_limited_total Requests answered 429.\n"
             "# TYPE qmx_board_rate_limited_total counter\n"
          << "qmx_board_rate_limited_total " << m_Limited.load() << "\n";
        res.set_content(o.str(), "text/plain; version=0.0.4");
    });

    // A bad folder throws out of the constructor, so main stops before binding the port.
    if (!m_Settings.web.empty() && !http.set_mount_point("/", m_Settings.web))
        throw std::runtime_error("cannot serve " + m_Settings.web + ": not a folder");
}

}  // namespace qmx::board
