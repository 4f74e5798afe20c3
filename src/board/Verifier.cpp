/*
 * Replays one run in a child process and turns the outcome into a Verdict. VerifyRun writes the
 * replay into a scratch folder, starts the game under resource limits, and polls it while watching
 * the wall clock and calling `alive`. How the child ended is judged first, then its JSON report,
 * whose figures go through Compare against the claim. Failures handled here come back as refusals
 * with a reason kind, not as exceptions.
 */
#include "board/Verifier.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "board/Crypto.h"

namespace qmx::board {
namespace fs = std::filesystem;

namespace {

std::string HexOf(uint64_t v) {
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
    return s;
}

std::string Num(double v) {
    char s[32];
    // Nine significant digits are enough to tell any two floats apart, so equal text means equal
    // floats.
    std::snprintf(s, sizeof s, "%.9g", v);
    return s;
}

Verdict Refused(std::string kind, std::string reason) {
    Verdict v;
    v.reasonKind = std::move(kind);
    v.reason = std::move(reason);
    return v;
}

// Removes the child's folder whatever happens.
struct Scratch {
    fs::path dir;
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

Difference Compare(const Job& c, int32_t score, double distance, int32_t fruit, int32_t premium,
                   uint64_t stateHash, uint32_t steps) {
    Difference d;
    auto differs = [&d](const char* kind, const char* what, const std::string& got,
                        const std::string& claimed) {
        if (got == claimed) return;
        // Only the first difference sets the kind, while the reason gathers them all: a score of
        // 90 against 100 and fruit 4 against 5 give kind "score" and "score 90 where the file says
        // 100, fruit 4 where the file says 5".
        if (d.kind.empty()) d.kind = kind;
        if (!d.reason.empty()) d.reason += ", ";
        d.reason += std::string(what) + " " + got + " where the file says " + claimed;
    };
    differs("score", "score", std::to_string(score), std::to_string(c.score));
    // Both are floats the game wrote; compared at a float's precision.
    differs("distance", "distance", Num(static_cast<float>(distance)),
            Num(static_cast<float>(c.distance)));
    differs("fruit", "fruit", std::to_string(fruit), std::to_string(c.fruit));
    differs("premium", "premium", std::to_string(premium), std::to_string(c.premium));
    differs("fingerprint", "fingerprint", HexOf(stateHash), HexOf(c.stateHash));
    differs("end_step", "end step", std::to_string(steps), std::to_string(c.steps));
    return d;
}

Verdict VerifyRun(const Job& job, const VerifierSettings& s, const std::function<void()>& alive) {
    const auto started = std::chrono::steady_clock::now();
    // Each return goes through this, so refusals carry their elapsed time too.
    auto finish = [&](Verdict v) {
        v.verifyMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count();
        return v;
    };
    if (job.steps > job.stepLimit)
        return finish(Refused("too_long", "the run is longer than its ticket's life"));

    // The random suffix keeps a second attempt at the same run out of a folder that an earlier one
    // may still be using. The folder goes on every return below, so the report must be read before
    // then.
    Scratch scratch{fs::path(s.workDir) /
                    ("run-" + std::to_string(job.run) + "-" + Hex(RandomBytes(6)))};
    std::error_code ec;
    fs::create_directories(scratch.dir / "data", ec);
    if (ec) return finish(Refused("server", "the server could not make room to play the run"));
    const std::string replayPath = (scratch.dir / "run.qrp").string();
    const std::string reportPath = (scratch.dir / "report.json").string();
    {
        std::ofstream out(replayPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(job.replay.data()),
                  static_cast<std::streamsize>(job.replay.size()));
        if (!out) return finish(Refused("server", "the server could not write the run down"));
    }

    // With the default settings a run of 9000 steps gets 9900 frames, 20 + 33 = 53 seconds of CPU
    // time, and a wall limit of twice that plus 5 seconds, 111 in all.
    const int64_t frames = static_cast<int64_t>(job.steps) + s.startFrames;
    const double cpu = s.baseCpuSeconds + s.cpuSecondsPerStep * static_cast<double>(frames);
    const auto wall = std::chrono::milliseconds(static_cast<int64_t>(cpu * 2000.0) + 5000);
    std::vector<std::string> args = {s.game,
                                     "--headless",
                                     "--replay",
                                     replayPath,
                                     "--verify",
                                     "--report",
                                     reportPath,
                                     "--data-dir",
                                     (scratch.dir / "data").string(),
                                     "--frames",
                                     std::to_string(frames)};
    if (!s.contentDir.empty()) {
        args.push_back("--content-dir");
        args.push_back(s.contentDir);
    }
    // These pointers lead into the strings of `args`, which must not change from here on. All that
    // the child needs is built before the fork, since allocating memory after it could deadlock on
    // a lock another thread held.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string home = "HOME=" + scratch.dir.string();
    std::vector<char*> envp = {const_cast<char*>("PATH=/usr/bin:/bin"), home.data(),
                               const_cast<char*>("ALSOFT_DRIVERS=null"), nullptr};
    const std::string logPath = (scratch.dir / "child.log").string();
    const rlim_t cpuLimit = static_cast<rlim_t>(std::ceil(cpu));

    const pid_t pid = fork();
    if (pid < 0) return finish(Refused("server", "the server could not start a verifier"));
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);  // the server blocks its stop signals
        signal(SIGPIPE, SIG_DFL);
        struct rlimit r;
        // Passing the soft limit raises SIGXCPU; a child that survives that gets SIGKILL a second
        // later at the hard limit. Both are read as "budget" below.
        r.rlim_cur = cpuLimit;
        r.rlim_max = cpuLimit + 1;
        setrlimit(RLIMIT_CPU, &r);
        r.rlim_cur = r.rlim_max = s.memoryBytes;
        setrlimit(RLIMIT_AS, &r);
        r.rlim_cur = r.rlim_max = 64u << 20;  // no file of the child's grows past this
        setrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = r.rlim_max = 0;
        setrlimit(RLIMIT_CORE, &r);
        int in = open("/dev/null", O_RDONLY);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in >= 0) dup2(in, 0);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit runs no destructors, so the child's copy of
        // `scratch` does not delete the folder under the parent.
        _exit(127);
    }
    setpgid(pid, pid);
    int status = 0;
    bool killed = false;
    auto lastBeat = std::chrono::steady_clock::now();
    for (;;) {
        // WNOHANG returns at once, which lets this loop keep time and renew the lease while the
        // child plays.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        const auto now = std::chrono::steady_clock::now();
        if (!killed && now - started > wall) {
            // The negative pid means the whole group. The loop goes on afterwards until waitpid
            // has collected the child, so no zombie is left.
            kill(-pid, SIGKILL);
            killed = true;
        }
        if (now - lastBeat > std::chrono::seconds(1)) {
            lastBeat = now;
            if (alive) alive();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Anything the child left running in its group goes with it.
    kill(-pid, SIGKILL);

    // `killed` covers the wall clock, the signals cover the CPU limit. This must come before the
    // general signal case, which would call them a crash.
    if (killed ||
        (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)))
        return finish(Refused("budget", "the run took more than its verification budget"));
    if (WIFSIGNALED(status))
        return finish(Refused("crash", "the game stopped on this run (signal " +
                                           std::to_string(WTERMSIG(status)) + ")"));
    nlohmann::json report;
    {
        std::ifstream in(reportPath);
        // With exceptions off, a missing or broken report gives a discarded value, which is tested
        // below.
        report = nlohmann::json::parse(in, nullptr, false);
    }
    // -1 stands for a child that did not exit normally and matches no real exit code.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (report.is_discarded() || !report.is_object() || !report.contains("replay") ||
        !report.contains("run")) {
        if (code == 2) return finish(Refused("not_replay", "the game does not read this replay"));
        return finish(Refused("unfinished", "the run did not come to its end in its budget"));
    }
    try {
        const auto& run = report.at("run");
        const auto& rep = report.at("replay");
        // The hash travels as hex text. Text that is not a number, a missing key or a wrong type
        // throws, and the handler below makes it "unfinished".
        const auto hash = std::stoull(run.at("stateHash").get<std::string>(), nullptr, 16);
        const Difference d =
            Compare(job, run.at("score").get<int32_t>(), run.at("distance").get<double>(),
                    run.at("coins").get<int32_t>(), run.at("premium").get<int32_t>(), hash,
                    rep.at("steps").get<uint32_t>());
        // Our own comparison goes first, so that a refusal names the figure that differs.
        // Agreement is still not enough: the game must also report a match and exit with 0.
        if (!d.kind.empty()) return finish(Refused(d.kind, d.reason));
        if (!rep.at("matches").get<bool>() || code != 0)
            return finish(Refused("mismatch", "the game found the run differs"));
        Verdict v;
        v.verified = true;
        // The figures come from the report, not from the claim, as these are the ones stored and
        // ranked.
        v.score = run.at("score").get<int32_t>();
        v.distance = run.at("distance").get<double>();
        return finish(v);
    } catch (const std::exception&) {
        return finish(Refused("unfinished", "the run did not come to its end in its budget"));
    }
}

}  // namespace qmx::board
