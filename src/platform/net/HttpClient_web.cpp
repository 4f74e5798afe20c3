// The browser's requests: Emscripten's fetch (the page's own fetch, asynchronous). Answers
// arrive on the page's event loop and wait there for Poll.
#include <emscripten/fetch.h>

#include <cstring>
#include <deque>

#include "platform/net/HttpClient.h"

namespace qmx {

// Finish appends answers to a shared deque that Poll empties; each fetch in flight owns one Flight
// until then.
struct HttpClient::Backend {
    struct Answer {
        Done done;
        HttpResponse response;
    };
    // What a request in flight needs; it outlives the client when the client goes first.
    struct Flight {
        // Expires with the client, so a late answer is dropped without calling its callback.
        std::weak_ptr<std::deque<Answer>> answers;
        Done done;
        std::string body;
        std::vector<std::string> headerText;
        // Points into headerText: name, value, name, value, then a null that ends the list.
        std::vector<const char*> headers;
    };
    std::shared_ptr<std::deque<Answer>> answers = std::make_shared<std::deque<Answer>>();

    // Ends both outcomes. An HTTP status such as 404 also arrives through onerror, so the status,
    // not ok, decides whether error is set.
    static void Finish(emscripten_fetch_t* fetch, bool ok) {
        auto* flight = static_cast<Flight*>(fetch->userData);
        if (auto answers = flight->answers.lock()) {
            HttpResponse r;
            r.status = fetch->status;
            if (fetch->data && fetch->numBytes > 0)
                r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
            if (r.status == 0) r.error = ok ? "no answer" : "the board cannot be reached";
            answers->push_back({std::move(flight->done), std::move(r)});
        }
        delete flight;
        // Releases the fetch and its data, so the body has to be copied before this.
        emscripten_fetch_close(fetch);
    }
};

HttpClient::HttpClient(std::string origin)
    : m_Origin(std::move(origin)), m_Backend(std::make_unique<Backend>()) {
    // Only the origin: a path after it would be joined with each request's own.
    size_t scheme = m_Origin.find("://");
    // Without a scheme the text stays as it is, and an empty origin leaves the request's path as
    // the whole URL.
    if (scheme != std::string::npos) {
        size_t slash = m_Origin.find('/', scheme + 3);
        if (slash != std::string::npos) m_Origin.resize(slash);
    }
}

HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, Done done) {
    ++m_Pending;
    // Handed to the fetch through userData; Finish deletes it.
    auto* flight = new Backend::Flight;
    flight->answers = m_Backend->answers;
    flight->done = std::move(done);
    flight->body = std::move(request.body);
    for (const auto& [name, value] : request.headers) {
        flight->headerText.push_back(name);
        flight->headerText.push_back(value);
    }
    if (!flight->body.empty()) {
        flight->headerText.push_back("Content-Type");
        flight->headerText.push_back(request.contentType);
    }
    // Pointers are taken only once all strings are in, because a growing vector moves them and
    // would leave earlier pointers dangling.
    for (const std::string& h : flight->headerText) flight->headers.push_back(h.c_str());
    flight->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The attributes start zeroed, so copying one byte less than the array holds keeps the
    // terminator.
    std::strncpy(attr.requestMethod, request.method.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(request.timeoutSeconds) * 1000u;
    attr.requestHeaders = flight->headers.data();
    if (!flight->body.empty()) {
        // Not a copy: the Flight keeps these bytes alive while the request runs.
        attr.requestData = flight->body.data();
        attr.requestDataSize = flight->body.size();
    }
    attr.userData = flight;
    attr.onsuccess = [](emscripten_fetch_t* f) { Backend::Finish(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { Backend::Finish(f, false); };
    std::string url = m_Origin + request.path;
    emscripten_fetch(&attr, url.c_str());
}

int HttpClient::Poll() {
    if (m_Backend->answers->empty()) return 0;
    std::deque<Backend::Answer> ready;
    // Swapped out first, so answers added while callbacks run wait for the next Poll.
    ready.swap(*m_Backend->answers);
    int ran = 0;
    for (Backend::Answer& a : ready) {
        --m_Pending;
        ++ran;
        if (a.done) a.done(a.response);
    }
    return ran;
}

}  // namespace qmx
