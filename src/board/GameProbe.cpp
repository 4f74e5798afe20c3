/*
 * Runs the game once, headless for two frames, and reads its content hash and build from the JSON
 * report it writes. A scratch folder under the work directory holds the report, the data, the log
 * and the child's home, and is removed on return and on a throw alike. The child is polled for up
 * to a minute; after it ends, the report decides whether the probe succeeded.
 */
#include "board/GameProbe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>
#include <vector>

#include "board/Crypto.h"

namespace qmx::board {
namespace fs = std::filesystem;

GameFacts ProbeGame(const VerifierSettings& s) {
    const fs::path dir = fs::path(s.workDir) / ("probe-" + Hex(RandomBytes(6)));
    fs::create_directories(dir / "data");
    struct Gone {
        fs::path d;
        ~Gone() {
            std::error_code ec;
            // The error_code overload keeps a failed removal from throwing out of a destructor.
            fs::remove_all(d, ec);
        }
    } gone{dir};
    const std::string report = (dir / "report.json").string();
    std::vector<std::string> args = {
        s.game,     "--headless", "--frames",   "2",
        "--report", report,       "--data-dir", (dir / "data").string()};
    if (!s.contentDir.empty()) {
        args.push_back("--content-dir");
        args.push_back(s.contentDir);
    }
    // argv and envp point into args and home, so neither may change or go away before posix_spawn
    // returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string home = "HOME=" + dir.string();
    std::vector<char*> envp = {const_cast<char*>("PATH=/usr/bin:/bin"), home.data(),
                               const_cast<char*>("ALSOFT_DRIVERS=null"), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, (dir / "probe.log").c_str(), O_WRONLY | O_CREAT,
                                     0600);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A spawned child inherits the caller's signal mask; the empty set lets it receive signals
    // this thread may have blocked.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &files, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) throw std::runtime_error("cannot start the game at " + s.game);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            // Reaps the killed child, so that no zombie stays and it no longer writes while the
            // folder is removed.
            waitpid(pid, &status, 0);
            throw std::runtime_error("the game at " + s.game + " did not start in a minute");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(report);
    // With exceptions off, a missing or malformed report parses to a discarded value, which fails
    // is_object below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("contentHash") || !j["contentHash"].is_string())
        throw std::runtime_error("the game at " + s.game + " does not report its content");
    GameFacts facts;
    facts.contentHash = std::stoull(j["contentHash"].get<std::string>(), nullptr, 16);
    if (j.contains("build") && j["build"].is_string()) facts.build = j["build"];
    return facts;
}

}  // namespace qmx::board
