#pragma once
// Requests to one HTTP origin, never on the caller's thread: Send queues a request and returns
// at once; the answer comes back through its callback from Poll, which the owner calls on its
// own thread (the game's, between frames). A dead or slow server costs the caller nothing but
// a later answer. On the desktop a worker thread does the requests with cpp-httplib's client;
// in the browser the page's fetch does them.
//
// Guarantees: every request sent gets exactly one answer (status 0 with `error` set when no
// HTTP answer came: no connection, a time-out, a dropped reply); callbacks run only from Poll,
// in the order the answers came; destroying the client drops unanswered callbacks without
// calling them and waits for the worker (at most one request's time-out).
//
// Does NOT retry, parse bodies or know what the server is for.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qmx {

struct HttpRequest {
    std::string method = "GET";  // GET, POST, DELETE
    std::string path;            // with its query, e.g. "/v1/boards/daily?limit=10"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "application/json";
    int timeoutSeconds = 10;  // the longest silence while waiting for the answer
};

struct HttpResponse {
    int status = 0;  // 0: no HTTP answer (see error)
    std::string body;
    std::string error;       // why there was no answer
    std::string retryAfter;  // the Retry-After header, when given
};

class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;

    // `origin`: "http://HOST:PORT" (a path after it is ignored); empty on the web means the
    // page's own origin.
    explicit HttpClient(std::string origin);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Send(HttpRequest request, Done done);
    // Runs the callbacks of the answers that have come. Returns how many ran.
    int Poll();
    // Requests sent whose callbacks have not run yet.
    int pending() const { return m_Pending; }
    const std::string& origin() const { return m_Origin; }

    // Percent-encodes a header or query value (UTF-8 bytes; unreserved characters stay).
    static std::string PercentEncode(const std::string& text);

    struct Backend;

private:
    std::string m_Origin;
    std::unique_ptr<Backend> m_Backend;
    int m_Pending = 0;
};

}  // namespace qmx
