#pragma once
// The HTTP/JSON API (version 1) over a Store: tickets, submissions through the door, runs,
// boards, replays of verified runs, device deletion, health and metrics; with `web` set, the
// browser build at "/". Every request is bounded (request line and headers by the library,
// bodies here), slow connections time out, and writes are rate-limited per device and address.
#include <atomic>
#include <memory>
#include <string>

#include "board/Door.h"
#include "board/RateLimiter.h"
#include "board/Store.h"
#include "board/Ticket.h"

namespace httplib {
class Server;
}

namespace qmx::board {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8090;  // 0: any free port (Port() says which)
    std::string web;
    int64_t ticketMillis = 2 * 3600 * 1000;
    int devicePerMinute = 30;    // writes per device
    int addressPerMinute = 600;  // requests per address
    int threads = 32;
};

class BoardServer {
public:
    BoardServer(Store& store, const Bytes& key, DoorRules rules, ServerSettings settings);
    ~BoardServer();

    // Binds the address; throws when it cannot.
    void Bind();
    int Port() const { return m_Port; }
    void Serve();  // until Stop
    void Stop();

private:
    void Routes();

    Store& m_Store;
    TicketSigner m_Signer;
    DoorRules m_Rules;
    ServerSettings m_Settings;
    RateLimiter m_ByDevice, m_ByAddress;
    std::atomic<int64_t> m_Limited{0};
    std::unique_ptr<httplib::Server> m_Http;
    int m_Port = 0;
};

}  // namespace qmx::board
