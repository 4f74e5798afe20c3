// qmx-board: the world board server, and (`qmx-board worker`) a process that only verifies.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "board/BoardLog.h"
#include "board/BoardServer.h"
#include "board/GameProbe.h"
#include "board/OpenStore.h"
#include "board/ServerKey.h"
#include "board/Workers.h"

namespace fs = std::filesystem;
using namespace qmx::board;

namespace {

const char* k_Usage =
    "usage: qmx-board [--listen HOST:PORT] [--db URL] [--data-dir DIR] [--workers N]\n"
    "                 [--web DIR] [--allow-scripted] [--game PATH] [--ticket-seconds N]\n"
    "                 [--device-rate N] [--address-rate N]\n"
    "       qmx-board worker [--db URL] [--data-dir DIR] [--workers N] [--game PATH]\n";

// Defaults apply where the command line is silent. An empty dataDir or game and a negative workers
// mean "not given"; main fills them in after Parse. An empty web leaves the static site off.
struct Options {
    bool workerOnly = false;
    std::string listen = "127.0.0.1:8090";
    std::string db, dataDir, web, game;
    int workers = -1;
    bool allowScripted = false;
    int64_t ticketSeconds = 2 * 3600;
    int deviceRate = 30, addressRate = 600;
};

// Takes plain decimal digits only, so signs and spaces fail. The cap of 12 digits keeps std::stoll
// from overflowing: the largest text let through is 999999999999. The range is checked after that,
// and out may already be written when the result is false.
bool Number(const std::string& s, int64_t& out, int64_t least, int64_t most) {
    if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoll(s);
    return out >= least && out <= most;
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
    int i = 1;
    // "worker" counts only as the very first argument. The server-only options below then fall
    // through to "unknown option" instead of being silently ignored.
    if (argc > 1 && std::string(argv[1]) == "worker") {
        o.workerOnly = true;
        i = 2;
    }
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value, so the loop does not read it as an option next.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        auto number = [&](auto& out, int64_t least, int64_t most) {
            std::string v;
            int64_t n = 0;
            if (!value(v) || !Number(v, n, least, most)) return false;
            // One lambda serves both int and int64_t fields. The cast loses nothing as long as
            // each call's upper bound fits its field, so keep that in mind when raising one.
            out = static_cast<std::remove_reference_t<decltype(out)>>(n);
            return true;
        };
        bool ok = true;
        if (a == "--listen" && !o.workerOnly)
            ok = value(o.listen);
        else if (a == "--db")
            ok = value(o.db);
        else if (a == "--data-dir")
            ok = value(o.dataDir);
        else if (a == "--web" && !o.workerOnly)
            ok = value(o.web);
        else if (a == "--game")
            ok = value(o.game);
        else if (a == "--workers")
            ok = number(o.workers, 0, 256);
        else if (a == "--allow-scripted" && !o.workerOnly)
            o.allowScripted = true;
        else if (a == "--ticket-seconds" && !o.workerOnly)
            ok = number(o.ticketSeconds, 1, 86400 * 8);
        else if (a == "--device-rate" && !o.workerOnly)
            ok = number(o.deviceRate, 0, 1000000);
        else if (a == "--address-rate" && !o.workerOnly)
            ok = number(o.addressRate, 0, 1000000);
        else {
            error = "unknown option " + a;
            return false;
        }
        if (!ok) {
            error = a + " needs a value in range";
            return false;
        }
    }
    return true;
}

// A variable that is set but empty counts as unset. With neither variable the folder is relative
// to the current directory.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/qmx-board";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/qmx-board";
    return "qmx-board-data";
}

// Looks next to the running binary, not in the current directory: /opt/q/qmx-board gives
// /opt/q/qmx. If the link cannot be read, the bare name is returned.
std::string BesideMe(const char* name) {
    std::error_code ec;
    fs::path me = fs::read_symlink("/proc/self/exe", ec);
    return ec ? name : (me.parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!Parse(argc, argv, o, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), k_Usage);
        return 2;
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (o.game.empty()) o.game = BesideMe("qmx");
    // Leaves one core free: 8 cores give 7 workers. hardware_concurrency may return 0 when it does
    // not know; the cast to int comes before the subtraction, so that gives -1 and then 1, not a
    // huge unsigned number.
    if (o.workers < 0)
        o.workers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);

    // Stop signals are taken by one thread; everything started after inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // While blocked, SIGINT and SIGTERM stay pending instead of ending the process, until one of
    // the sigwait calls below takes them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with an error instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);
    // Set before the first folder or file is made, so that what follows is created without group
    // or other permissions (folders 0700, files at most 0600).
    umask(077);

    try {
        std::error_code ec;
        fs::create_directories(o.dataDir, ec);
        if (ec) throw std::runtime_error("cannot make the data folder " + o.dataDir);
        BoardLog::Open(o.dataDir + "/board.log");
        VerifierSettings verifier;
        verifier.game = o.game;
        verifier.workDir = o.dataDir + "/work";
        fs::create_directories(verifier.workDir);
        // The facts feed the door rules below: Admit turns away replays whose build or content
        // hash differs from those of this game binary.
        const GameFacts facts = ProbeGame(verifier);

        std::unique_ptr<Store> store = OpenStore(o.db, o.dataDir);
        // Runs before the workers and the server are handed the store. The store is also declared
        // before both, so it is destroyed after them.
        store->Migrate();
        char worker[64];
        gethostname(worker, sizeof worker - 20);
        // gethostname may cut a long name without ending it, so the last byte it could have
        // written (index 43) is set to zero. The process id added below keeps two processes on one
        // host apart.
        worker[sizeof worker - 21] = '\0';
        Workers workers(*store, verifier, std::string(worker) + "-" + std::to_string(getpid()));

        if (o.workerOnly) {
            // A process that only verifies needs at least one worker, so --workers 0 becomes 1
            // here; the server mode below passes 0 on as it is.
            workers.Start(std::max(1, o.workers));
            BoardLog::Info("verifying with " + std::to_string(std::max(1, o.workers)) + " workers");
            int sig = 0;
            sigwait(&stopSignals, &sig);
            workers.Stop();
            return 0;
        }

        DoorRules rules;
        rules.allowScripted = o.allowScripted;
        rules.contentHash = facts.contentHash;
        rules.build = facts.build;
        ServerSettings settings;
        // Splits at the last colon, so a host may hold colons itself: "::1:8090" gives host "::1"
        // and port 8090.
        const size_t colon = o.listen.rfind(':');
        int64_t port = 0;
        if (colon == std::string::npos || !Number(o.listen.substr(colon + 1), port, 0, 65535))
            throw std::runtime_error("--listen takes HOST:PORT");
        settings.host = o.listen.substr(0, colon);
        settings.port = static_cast<int>(port);
        settings.web = o.web;
        settings.ticketMillis = o.ticketSeconds * 1000;
        settings.devicePerMinute = o.deviceRate;
        settings.addressPerMinute = o.addressRate;
        BoardServer server(*store, LoadServerKey(o.dataDir), rules, settings);
        // Binding comes before the workers start, so a taken port ends the process before any run
        // is picked up. It also settles the port printed below.
        server.Bind();
        workers.Start(o.workers);
        // Serve blocks the main thread, so a second thread waits for the signal and makes Serve
        // return.
        std::thread stopper([&] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            server.Stop();
        });
        BoardLog::Info(std::string("serving ") +
                       (o.allowScripted ? "(scripted runs allowed) " : "") + "with " +
                       std::to_string(o.workers) + " workers");
        std::printf("listening on http://%s:%d\n", settings.host.c_str(), server.Port());
        // Serve does not return until the stop, and stdout to a pipe is buffered, so without the
        // flush a parent process waiting for this line would not see it.
        std::fflush(stdout);
        server.Serve();
        workers.Stop();
        // Serve can also return without a signal. The stopper would then still sit in sigwait and
        // join would never return, so it is sent the signal it waits for.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    } catch (const std::exception& e) {
        BoardLog::Error(e.what());
        return 1;
    }
    return 0;
}
