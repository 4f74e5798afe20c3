// qmx-board-stamp: a test tool that rewrites a replay through the game's own codec and seals it
// again, as a client (writing its ticket in) or a cheat (editing what it claims) would.
//
// usage: qmx-board-stamp IN OUT --run-hash HEX [--ticket T] [--score N] [--steps N]
//                        [--origin player|scripted|bot] [--flip-turn]
// --run-hash is the run's own fingerprint (the `stateHash` of the report of the run played):
// the seal mixes it with everything else the file holds. --flip-turn sends the first lane
// change the other way.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "run/ReplayCodec.h"

using namespace qmx;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: qmx-board-stamp IN OUT --run-hash HEX [options]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    Replay r;
    std::string why;
    if (!ReplayCodec::Decode(bytes, r, why)) {
        std::fprintf(stderr, "not a replay: %s\n", why.c_str());
        return 1;
    }
    uint64_t runHash = 0;
    bool haveHash = false;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--run-hash") {
            runHash = std::strtoull(v, nullptr, 16);
            haveHash = true;
            ++i;
        } else if (a == "--ticket") {
            r.ticket = v;
            ++i;
        } else if (a == "--score") {
            r.result.score = std::atoi(v);
            ++i;
        } else if (a == "--steps") {
            r.result.steps = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
            ++i;
        } else if (a == "--origin") {
            const std::string o = v;
            r.origin = o == "player" ? ReplayOrigin::Player
                       : o == "bot"  ? ReplayOrigin::Bot
                                     : ReplayOrigin::Scripted;
            ++i;
        } else if (a == "--flip-turn") {
            for (ReplayEvent& e : r.events)
                if (e.action == RunAction::LaneLeft || e.action == RunAction::LaneRight) {
                    e.action = e.action == RunAction::LaneLeft ? RunAction::LaneRight
                                                               : RunAction::LaneLeft;
                    break;
                }
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (!haveHash) {
        std::fprintf(stderr, "--run-hash is needed to seal the file\n");
        return 2;
    }
    ReplayCodec::SealWith(r, runHash);
    const std::vector<uint8_t> out = ReplayCodec::Encode(r);
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return 0;
}
