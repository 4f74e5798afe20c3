/*
 * Turns the loadout's ranked rules into a line of text and a ticket to run on. Fetch asks the
 * board client for a ticket and notes progress or failure per kind in one shared map. Refusal
 * reads the client and that map to name the first obstacle, and Line adds the track when there is
 * none. Take hands the ticket over and drops it, after which Fetch can ask again; while a ticket
 * is held, Fetch returns at once.
 */
#include "flow/WorldRules.h"

#include <map>

#include "flow/RuleChoices.h"
#include "platform/core/Log.h"
#include "profile/OnlineSharing.h"
#include "services/BoardClient.h"

namespace qmx {

namespace {
struct KindState {
    bool fetching = false;
    std::string trouble;  // the last fetch's failure
};
std::map<std::string, KindState>& States() {
    static std::map<std::string, KindState> s_States;
    return s_States;
}
}  // namespace

std::string WorldRules::KindOf(const std::string& label) {
    if (label == k_DailyRule) return "daily";
    if (label == k_WeeklyRule) return "weekly";
    return {};
}

bool WorldRules::Online() {
    return BoardClient::Get() && OnlineSharing::Sharing();
}

std::string WorldRules::Refusal(const std::string& kind) {
    if (!BoardClient::Get()) return "No world board: start the game with --board to play it.";
    if (!OnlineSharing::Sharing()) return "Ranked runs need sharing: choose Share to play it.";
    BoardClient* client = BoardClient::Get();
    if (client->ticket(kind)) return {};
    // A kind that was never fetched gets a fresh entry here, with no fetch and no trouble, and so
    // falls through to the last message.
    const KindState& s = States()[kind];
    if (s.fetching) return "Fetching the track from the world board\u2026";
    if (!s.trouble.empty()) return "Cannot reach the world board: " + s.trouble + ".";
    return "No track from the world board yet.";
}

std::string WorldRules::Line(const std::string& kind) {
    const std::string why = Refusal(kind);
    if (!why.empty()) return why;
    // An empty refusal means that the client exists and holds a ticket, so neither pointer is
    // tested again.
    const BoardTicket* t = BoardClient::Get()->ticket(kind);
    std::string line = kind == "weekly" ? "This week's track, " : "Today's track, ";
    line += t->code + ", for everyone.";
    // A negative size leaves the count out; 0 still gives "0 runs ranked."
    if (t->size >= 0)
        line += " " + std::to_string(t->size) + (t->size == 1 ? " run" : " runs") + " ranked.";
    return line;
}

void WorldRules::Fetch(const std::string& kind, std::function<void()> changed) {
    BoardClient* client = BoardClient::Get();
    if (!client || !OnlineSharing::Sharing() || client->ticket(kind)) return;
    KindState& s = States()[kind];
    if (s.fetching) return;
    // Set before the request: if the answer came during the call, setting it afterwards would
    // leave the kind fetching for good.
    s.fetching = true;
    s.trouble.clear();
    client->RequestTicket(
        kind, [kind, changed](const std::optional<BoardTicket>& ticket, const std::string& why) {
            KindState& state = States()[kind];
            state.fetching = false;
            state.trouble = ticket ? std::string() : why;
            if (!ticket)
                Log::Warning("World board: no " + kind + " ticket: " + why);
            else
                Log::Info("World board: a " + kind + " ticket for " + ticket->board + " (" +
                          ticket->code + ")");
            if (changed) changed();
        });
}

std::optional<RankedTicket> WorldRules::Take(const std::string& kind) {
    BoardClient* client = BoardClient::Get();
    if (!client || !OnlineSharing::Sharing()) return std::nullopt;
    const BoardTicket* t = client->ticket(kind);
    if (!t) return std::nullopt;
    // Copied before the drop, because t must not be read once the client has let the ticket go.
    RankedTicket out{kind, t->ticket, t->board, t->seed};
    // A ticket ranks one run only: the next run asks for another.
    client->DropTicket(kind);
    return out;
}

}  // namespace qmx
