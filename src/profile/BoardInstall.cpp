// Puts the world board's client into the app when a board is given (--board; in the browser,
// the page's own origin when it is a board): each frame it delivers the answers that came and
// drives the outbox. The report gains "board". Without a board nothing here runs.
#include <chrono>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Probes.h"
#include "platform/host/AppHooks.h"
#include "platform/net/HttpClient.h"
#include "profile/OnlineSharing.h"
#include "profile/PlayerOptions.h"
#include "services/BoardClient.h"

namespace qmx {
namespace {

using Clock = std::chrono::steady_clock;

class BoardSystem : public EngineSystem {
public:
    // In the browser with no board named: asks the page's own origin whether it is a board
    // (qmx-board --web serves the page and answers /healthz), and takes it when it is.
    explicit BoardSystem(std::string dataDir = {}) : m_DataDir(std::move(dataDir)) {
        if (m_DataDir.empty()) return;
        m_Probe = std::make_unique<HttpClient>("");
        HttpRequest health;
        health.path = "/healthz";
        m_Probe->Send(health, [this](const HttpResponse& r) {
            if (r.status == 200 && r.body.rfind("ok", 0) == 0)
                BoardClient::Install(std::make_unique<BoardClient>(
                    "", m_DataDir, PlayerOptions::Get().onlineDevice));
        });
    }

    void BeginFrame() override {
        if (m_Probe && m_Probe->Poll() > 0) m_Probe.reset();
        BoardClient* client = BoardClient::Get();
        if (!client) return;
        const Clock::time_point now = Clock::now();
        if (m_Frames++ > 0) {
            const double ms = std::chrono::duration<double, std::milli>(now - m_Last).count();
            if (ms > client->longestFrameMs) client->longestFrameMs = ms;
        }
        m_Last = now;
        const PlayerOptions& o = PlayerOptions::Get();
        client->sharing = OnlineSharing::Sharing();
        if (client->sharing && client->device() != o.onlineDevice)
            client->SetDevice(o.onlineDevice);
        client->Tick(std::chrono::duration<double>(now - m_Start).count());
    }

private:
    std::string m_DataDir;
    std::unique_ptr<HttpClient> m_Probe;
    Clock::time_point m_Start = Clock::now();
    Clock::time_point m_Last;
    long m_Frames = 0;
};

void PublishProbes() {
    // For scripts (wait-probe) and the browser test: where the last run stands, the runs
    // waiting to go, the track code of each ticket held ("none" without one), and whether one
    // is held ("yes" / "no").
    Probes::Set("board.stage", [] {
        BoardClient* c = BoardClient::Get();
        return c ? c->Report()["stage"].get<std::string>() : std::string();
    });
    Probes::Set("board.delete", [] {
        BoardClient* c = BoardClient::Get();
        return c ? c->deletion() : std::string();
    });
    Probes::Set("board.queued", [] {
        BoardClient* c = BoardClient::Get();
        return c ? std::to_string(c->queued()) : std::string();
    });
    for (const char* kind : {"daily", "weekly", "open"}) {
        Probes::Set(std::string("board.ticket.") + kind, [kind] {
            BoardClient* c = BoardClient::Get();
            const BoardTicket* t = c ? c->ticket(kind) : nullptr;
            return t ? t->code : std::string("none");
        });
        Probes::Set(std::string("board.held.") + kind, [kind] {
            BoardClient* c = BoardClient::Get();
            return std::string(c && c->ticket(kind) ? "yes" : "no");
        });
    }
}

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddSystem([](Engine&, const AppOptions& options) -> std::unique_ptr<EngineSystem> {
        const std::string& origin = options.board;
        if (origin.empty()) return nullptr;
        BoardClient::Install(std::make_unique<BoardClient>(origin, options.dataDir,
                                                           PlayerOptions::Get().onlineDevice));
        PublishProbes();
        return std::make_unique<BoardSystem>();
    });
    AppHooks::AddReportHook([](Json& report) {
        if (BoardClient* client = BoardClient::Get()) report["board"] = client->Report();
    });
    AppHooks::AddStopHook([] {
        for (const char* name : {"board.stage", "board.queued", "board.delete",
                                 "board.ticket.daily", "board.ticket.weekly", "board.ticket.open",
                                 "board.held.daily", "board.held.weekly", "board.held.open"})
            Probes::Remove(name);
        BoardClient::Install(nullptr);
    });
});

}  // namespace
}  // namespace qmx
