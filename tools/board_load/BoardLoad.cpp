// qmx-board-load: many players submitting runs to a world board at once, on loopback only.
//
// Each client thread takes the next run number, asks for a ticket for its device, puts the ticket
// into a copy of one of the given replays (recorded on the board's seed) and seals it again with
// the run's own fingerprint as the game would have, posts it and notes how
// long the POST took. Then, unless --wait 0, it polls every accepted run until the board has
// verified or refused it, and counts each run's end once. Everything is bounded: the number of
// runs, clients and devices, and the wall-clock time of both phases. The figures go to --out as
// one JSON object.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "run/ReplayCodec.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::vector<std::string> replays;
    std::vector<std::string> runHashes;  // each replay's own run fingerprint (hex), for the seal
    std::string board = "daily";
    int clients = 8;
    int runs = 100;
    int devices = 0;  // 0: one device a run
    double timeLimit = 120.0;
    double wait = 120.0;
    std::string out;
    std::string name = "Load";
};

constexpr int k_MaxClients = 256;
constexpr int k_MaxRuns = 100000;
constexpr double k_MaxSeconds = 3600.0;

[[noreturn]] void Usage(const char* why) {
    std::fprintf(
        stderr,
        "qmx-board-load: %s\n"
        "usage: qmx-board-load --server http://127.0.0.1:PORT --replay FILE --run-hash HEX [...]\n"
        "       [--board daily|weekly|open] [--clients N] [--runs N] [--devices N]\n"
        "       [--time-limit S] [--wait S] [--name NAME] [--out FILE]\n",
        why);
    std::exit(2);
}

// Only a loopback board: a load run never leaves this machine.
bool ParseServer(const std::string& url, Options& o) {
    const std::string prefix = "http://";
    if (url.rfind(prefix, 0) != 0) return false;
    std::string rest = url.substr(prefix.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = rest.substr(0, colon);
    if (host != "127.0.0.1" && host != "localhost") return false;
    char* end = nullptr;
    long port = std::strtol(rest.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || port <= 0 || port > 65535) return false;
    o.host = "127.0.0.1";
    o.port = static_cast<int>(port);
    return true;
}

Options Parse(int argc, char** argv) {
    Options o;
    auto number = [&](int& i, double lo, double hi) {
        if (i + 1 >= argc) Usage("a value is missing");
        char* end = nullptr;
        double v = std::strtod(argv[++i], &end);
        if (*end != '\0' || v < lo || v > hi) Usage("a value is out of range");
        return v;
    };
    bool server = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto text = [&]() -> std::string {
            if (i + 1 >= argc) Usage("a value is missing");
            return argv[++i];
        };
        if (a == "--server") {
            if (!ParseServer(text(), o)) Usage("--server must be http://127.0.0.1:PORT");
            server = true;
        } else if (a == "--replay") {
            o.replays.push_back(text());
            o.runHashes.emplace_back();
        } else if (a == "--run-hash") {
            if (o.replays.empty()) Usage("--run-hash follows the --replay it belongs to");
            o.runHashes.back() = text();
        } else if (a == "--board") {
            o.board = text();
        } else if (a == "--clients") {
            o.clients = static_cast<int>(number(i, 1, k_MaxClients));
        } else if (a == "--runs") {
            o.runs = static_cast<int>(number(i, 1, k_MaxRuns));
        } else if (a == "--devices") {
            o.devices = static_cast<int>(number(i, 0, k_MaxRuns));
        } else if (a == "--time-limit") {
            o.timeLimit = number(i, 1, k_MaxSeconds);
        } else if (a == "--wait") {
            o.wait = number(i, 0, k_MaxSeconds);
        } else if (a == "--name") {
            o.name = text();
        } else if (a == "--out") {
            o.out = text();
        } else {
            Usage(("unknown option " + a).c_str());
        }
    }
    if (!server) Usage("--server is required");
    if (o.replays.empty()) Usage("at least one --replay is required");
    return o;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string DeviceKey(std::mt19937_64& rng) {
    static const char* hex = "0123456789abcdef";
    std::string key(32, '0');
    for (char& c : key) c = hex[rng() & 15];
    return key;
}

std::string PercentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    // Nearest rank: the smallest value with at least p of the samples at or below it.
    size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct Tally {
    std::mutex mutex;
    std::vector<double> submitMs;                // accepted POST /v1/runs, in milliseconds
    std::map<std::string, int> doorRefusals;     // status and error of a refused submission
    std::map<std::string, int> ticketFailures;   // status of a failed POST /v1/tickets
    std::vector<std::string> accepted;           // run ids
    std::map<std::string, std::string> finalOf;  // run id -> "verified" / "refused: reason"
    std::map<std::string, int> pollErrors;
    int transportErrors = 0;
    std::map<std::string, int> transportBy;  // httplib's name for what went wrong
    int duplicates = 0;                      // a run id given out twice
};

}  // namespace

int main(int argc, char** argv) {
    Options o = Parse(argc, argv);
    struct Template {
        qmx::Replay replay;
        uint64_t runHash = 0;
    };
    std::vector<Template> templates;
    for (size_t i = 0; i < o.replays.size(); ++i) {
        const std::string& path = o.replays[i];
        Template t;
        std::string why;
        if (!qmx::ReplayCodec::Decode(ReadFile(path), t.replay, why)) {
            std::fprintf(stderr, "qmx-board-load: %s: %s\n", path.c_str(), why.c_str());
            return 2;
        }
        // The file's state hash mixes the run's fingerprint with the file's other bytes: with
        // a ticket written in, it is sealed again from the run's own fingerprint (the
        // `stateHash` the game's report gives for the run played), as the game seals it.
        char* end = nullptr;
        t.runHash = std::strtoull(o.runHashes[i].c_str(), &end, 16);
        if (o.runHashes[i].empty() || *end != '\0') {
            std::fprintf(stderr, "qmx-board-load: %s needs --run-hash HEX\n", path.c_str());
            return 2;
        }
        templates.push_back(std::move(t));
    }
    int devices = o.devices > 0 ? o.devices : o.runs;
    std::mt19937_64 rng(std::random_device{}());
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(devices));
    for (int i = 0; i < devices; ++i) keys.push_back(DeviceKey(rng));

    Tally tally;
    std::atomic<int> next{0};
    const auto start = Clock::now();
    const auto submitDeadline = start + std::chrono::duration<double>(o.timeLimit);
    const std::string name = PercentEncode(o.name);

    auto submitter = [&](int) {
        for (;;) {
            int n = next.fetch_add(1);
            if (n >= o.runs || Clock::now() >= submitDeadline) return;
            // A player's session: its ticket and its run on one connection, then it goes (a
            // phone does not hold a connection open through a run).
            httplib::Client cli(o.host, o.port);
            cli.set_connection_timeout(5, 0);
            cli.set_read_timeout(30, 0);
            cli.set_keep_alive(true);
            cli.set_tcp_nodelay(true);
            const std::string& device = keys[static_cast<size_t>(n % devices)];
            nlohmann::json ask = {{"board", o.board}, {"device", device}};
            auto t = cli.Post("/v1/tickets", ask.dump(), "application/json");
            if (!t || t->status != 201) {
                std::lock_guard lock(tally.mutex);
                if (!t) {
                    ++tally.transportErrors;
                    ++tally.transportBy["ticket: " + httplib::to_string(t.error())];
                } else {
                    ++tally.ticketFailures[std::to_string(t->status)];
                }
                continue;
            }
            auto ticket = nlohmann::json::parse(t->body, nullptr, false);
            if (!ticket.is_object() || !ticket.contains("ticket") ||
                !ticket["ticket"].is_string()) {
                std::lock_guard lock(tally.mutex);
                ++tally.ticketFailures["unreadable"];
                continue;
            }
            const Template& from = templates[static_cast<size_t>(n) % templates.size()];
            qmx::Replay replay = from.replay;
            replay.ticket = ticket["ticket"].get<std::string>();
            qmx::ReplayCodec::SealWith(replay, from.runHash);
            std::vector<uint8_t> bytes = qmx::ReplayCodec::Encode(replay);
            httplib::Headers headers = {{"X-Qmx-Device", device}, {"X-Qmx-Name", name}};
            auto t0 = Clock::now();
            auto r = cli.Post("/v1/runs", headers, reinterpret_cast<const char*>(bytes.data()),
                              bytes.size(), "application/octet-stream");
            double ms = Seconds(t0, Clock::now()) * 1000.0;
            std::lock_guard lock(tally.mutex);
            if (!r) {
                ++tally.transportErrors;
                ++tally.transportBy["run: " + httplib::to_string(r.error())];
                continue;
            }
            auto body = nlohmann::json::parse(r->body, nullptr, false);
            if (r->status == 202 && body.is_object() && body.contains("run")) {
                tally.submitMs.push_back(ms);
                tally.accepted.push_back(body["run"].dump());
            } else {
                std::string error =
                    body.is_object() && body.contains("error") && body["error"].is_string()
                        ? body["error"].get<std::string>()
                        : std::string();
                ++tally.doorRefusals[std::to_string(r->status) + " " + error];
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < o.clients; ++i) threads.emplace_back(submitter, i);
    for (auto& t : threads) t.join();
    threads.clear();
    const auto submitted = Clock::now();

    // A run id given out twice is two runs counted as one: note it, then poll each id once.
    std::vector<std::string> ids = tally.accepted;
    std::sort(ids.begin(), ids.end());
    auto last = std::unique(ids.begin(), ids.end());
    tally.duplicates = static_cast<int>(std::distance(last, ids.end()));
    ids.erase(last, ids.end());

    const auto waitDeadline = submitted + std::chrono::duration<double>(o.wait);
    Clock::time_point allFinal = submitted;
    if (o.wait > 0) {
        std::vector<std::string> pending = ids;
        while (!pending.empty() && Clock::now() < waitDeadline) {
            std::atomic<size_t> at{0};
            std::vector<std::string> still;
            std::mutex stillMutex;
            auto poller = [&] {
                httplib::Client cli(o.host, o.port);
                cli.set_connection_timeout(5, 0);
                cli.set_read_timeout(30, 0);
                cli.set_keep_alive(true);
                cli.set_tcp_nodelay(true);
                for (size_t i; (i = at.fetch_add(1)) < pending.size();) {
                    const std::string& id = pending[i];
                    std::string path =
                        "/v1/runs/" +
                        (id.size() > 1 && id.front() == '"' ? id.substr(1, id.size() - 2) : id);
                    auto r = cli.Get(path);
                    auto body =
                        r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
                    std::string status =
                        body.is_object() && body.contains("status") && body["status"].is_string()
                            ? body["status"].get<std::string>()
                            : std::string();
                    if (status == "verified" || status == "refused") {
                        std::string reason = body.contains("reason") && body["reason"].is_string()
                                                 ? body["reason"].get<std::string>()
                                                 : std::string();
                        std::lock_guard lock(tally.mutex);
                        tally.finalOf[id] = status == "verified" ? status : "refused: " + reason;
                    } else {
                        std::lock_guard lock(stillMutex);
                        still.push_back(id);
                        if (!r || (r->status != 200)) {
                            std::lock_guard tlock(tally.mutex);
                            ++tally.pollErrors[r ? std::to_string(r->status) : "transport"];
                        }
                    }
                }
            };
            int pollers = std::min<int>(o.clients, 16);
            for (int i = 0; i < pollers; ++i) threads.emplace_back(poller);
            for (auto& t : threads) t.join();
            threads.clear();
            pending.swap(still);
            if (pending.empty()) {
                allFinal = Clock::now();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    int verified = 0;
    std::map<std::string, int> refusedBy;
    for (const auto& [id, end] : tally.finalOf) {
        if (end == "verified")
            ++verified;
        else
            ++refusedBy[end.substr(9)];
    }
    int attempted = std::min(next.load(), o.runs);
    nlohmann::json out = {
        {"runs_asked", o.runs},
        {"runs_attempted", attempted},
        {"clients", o.clients},
        {"devices", devices},
        {"accepted", tally.accepted.size()},
        {"duplicate_ids", tally.duplicates},
        {"door_refusals", tally.doorRefusals},
        {"ticket_failures", tally.ticketFailures},
        {"transport_errors", tally.transportErrors},
        {"transport_errors_by", tally.transportBy},
        {"submit_seconds", Seconds(start, submitted)},
        {"submit_ms_p50", Percentile(tally.submitMs, 0.50)},
        {"submit_ms_p95", Percentile(tally.submitMs, 0.95)},
        {"submit_ms_p99", Percentile(tally.submitMs, 0.99)},
        {"submit_ms_max", Percentile(tally.submitMs, 1.0)},
        {"verified", verified},
        {"refused", refusedBy},
        {"final", tally.finalOf.size()},
        {"unfinished", ids.size() - tally.finalOf.size()},
        {"poll_errors", tally.pollErrors},
    };
    // The ids themselves, for a test that follows the runs after the board was killed.
    nlohmann::json accepted = nlohmann::json::array();
    for (const std::string& id : ids) accepted.push_back(nlohmann::json::parse(id));
    out["runs"] = accepted;
    if (o.wait > 0 && tally.finalOf.size() == ids.size()) {
        out["all_final_seconds"] = Seconds(start, allFinal);
    }
    if (!o.out.empty()) {
        std::ofstream f(o.out);
        f << out.dump(1) << "\n";
    }
    out.erase("runs");  // the summary on stdout leaves the list out
    std::printf("%s\n", out.dump(1).c_str());
    return 0;
}
