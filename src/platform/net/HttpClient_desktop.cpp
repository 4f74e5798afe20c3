// The desktop's requests: one worker thread, cpp-httplib's blocking client on it.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "platform/net/HttpClient.h"

namespace qmx {

namespace {
constexpr int k_ConnectSeconds = 3;

// "http://host:port/anything" -> "http://host:port": the client takes an origin only.
std::string OriginOnly(const std::string& url) {
    size_t scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t slash = url.find('/', start);
    return slash == std::string::npos ? url : url.substr(0, slash);
}
}  // namespace

// A job moves from queued through the worker to answered, where Poll picks it up. The mutex guards
// both queues, current and stopping.
struct HttpClient::Backend {
    struct Job {
        HttpRequest request;
        Done done;
        HttpResponse response;
    };

    explicit Backend(std::string origin) : origin(std::move(origin)) {
        // Started in the body, when every member exists; worker is declared before the mutex that
        // Work locks.
        worker = std::thread([this] { Work(); });
    }
    ~Backend() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            // A non-null current is still alive here, since Perform clears it under this mutex
            // before its client goes away.
            if (current) current->stop();
        }
        wake.notify_all();
        worker.join();
    }

    void Work() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !queued.empty(); });
                // Checked before the queue, so jobs still waiting at shutdown are dropped.
                if (stopping) return;
                job = std::move(queued.front());
                queued.pop_front();
            }
            // Runs without the lock, so Send and Poll don't wait for the network.
            job.response = Perform(job.request);
            std::lock_guard<std::mutex> lock(mutex);
            answered.push_back(std::move(job));
        }
    }

    HttpResponse Perform(const HttpRequest& r) {
        HttpResponse out;
        httplib::Client client(origin);
        if (!client.is_valid()) {
            out.error = "not an http address: " + origin;
            return out;
        }
        client.set_connection_timeout(k_ConnectSeconds, 0);
        client.set_read_timeout(r.timeoutSeconds, 0);
        client.set_write_timeout(r.timeoutSeconds, 0);
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Shutdown may have begun since the job was taken. Checking and publishing under one
            // lock means the destructor either is noticed here or finds a client to stop.
            if (stopping) return out;
            current = &client;
        }
        httplib::Headers headers;
        for (const auto& [name, value] : r.headers) headers.emplace(name, value);
        // Any method other than POST and DELETE goes out as GET, and only POST carries the body.
        httplib::Result res =
            r.method == "POST" ? client.Post(r.path.c_str(), headers, r.body, r.contentType.c_str())
            : r.method == "DELETE" ? client.Delete(r.path.c_str(), headers)
                                   : client.Get(r.path.c_str(), headers);
        {
            std::lock_guard<std::mutex> lock(mutex);
            current = nullptr;
        }
        // No HTTP answer at all, so status stays 0; a 404 or 500 passes on as an ordinary status.
        if (!res) {
            out.error = httplib::to_string(res.error());
            return out;
        }
        out.status = res->status;
        out.body = res->body;
        if (res->has_header("Retry-After")) out.retryAfter = res->get_header_value("Retry-After");
        return out;
    }

    std::string origin;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queued;
    std::deque<Job> answered;
    httplib::Client* current = nullptr;
    bool stopping = false;
};

HttpClient::HttpClient(std::string origin)
    : m_Origin(OriginOnly(origin)), m_Backend(std::make_unique<Backend>(m_Origin)) {}

HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, Done done) {
    // Needs no lock: the worker never touches this count.
    ++m_Pending;
    {
        std::lock_guard<std::mutex> lock(m_Backend->mutex);
        m_Backend->queued.push_back({std::move(request), std::move(done), {}});
    }
    m_Backend->wake.notify_one();
}

int HttpClient::Poll() {
    std::deque<Backend::Job> ready;
    {
        std::lock_guard<std::mutex> lock(m_Backend->mutex);
        if (m_Backend->answered.empty()) return 0;
        // Taken out in one swap so callbacks run unlocked; one that calls Send would otherwise
        // lock the same mutex twice.
        ready.swap(m_Backend->answered);
    }
    int ran = 0;
    for (Backend::Job& job : ready) {
        // Lowered before the callback, which therefore no longer sees its own request as pending.
        --m_Pending;
        ++ran;
        if (job.done) job.done(job.response);
    }
    return ran;
}

}  // namespace qmx
