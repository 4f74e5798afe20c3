// What a player runs, timed frame by frame inside the process: the real app (headless, every
// system the game installs, the UI, the input and the --autoplay bot) started in one mode and
// played for a stretch of game time at full speed. Prints one JSON object of figures for this
// process; scripts/run-bench runs it several times on one core and takes the medians.
//
//   qmx_game_bench runner|dash|draw|menu CONTENT_DIR [FRAMES]
//   qmx_game_bench verify CONTENT_DIR REPLAY_FILE
//
// runner: start-up to a pressable "Run!", then the lane runner through the loadout into runs
// (deaths, results and new runs as the bot plays them). Frame times count the frames of a
// run; a steady frame is one in which no component or object was made or destroyed, no scene
// loaded, no log or analytics line written and no save made; a spawn frame is one in which the
// track added a segment. Allocations are those of the game thread.
// It also times profile saves interleaved with run frames (the game thread's share), whole
// saves and loads, and the resident memory between the first and the last minute.
// dash: the jump-and-duck mode, likewise.
// draw: the lane runner in a window (a GL context is needed: run it under xvfb-run), counting
// the renderer's draw calls and texture bytes uploaded per run frame (renderStats); the
// window's frames are slow, so this mode times nothing.
// menu: the main menu with nobody at it, frames past the first second.
// verify: `--replay FILE --verify` headless, as the board checks a run: the CPU time of its
// steps (from the first step to the outcome; the process's start and content load apart, and
// measured beside it), in steps per CPU second.
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CountingNew.h"
#include "platform/app/App.h"
#include "platform/core/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Probes.h"
#include "platform/data/Json.h"
#include "platform/host/AppOptions.h"
#include "platform/input/ScriptTargets.h"
#include "platform/render/Font.h"
#include "profile/PlayerData.h"
#include "profile/ProfileWriter.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int k_FramesPerMinute = 30 * 60;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The heap in use (malloc's count of bytes handed out and not freed): what the program holds,
// apart from what the allocator keeps in its free lists or has not given back to the system.
double HeapInUseMb() {
    struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1048576.0;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

size_t g_LogLines = 0;
size_t g_AnalyticsLines = 0;

struct FrameSample {
    double us;
    size_t allocs;
    double drawCalls = 0, uploadBytes = 0;  // draw mode only
    bool counted;  // a frame of the mode being measured (a run, or jump-and-duck play)
    bool steady;
    bool spawn;
    double objectsMade = 0;  // entities and components made in the frame
};

struct Session {
    std::string mode;
    qmx::AppOptions options;
    std::vector<FrameSample> frames;
    double startupMs = -1.0;
    double rssFirstMinute = 0.0, rssEnd = 0.0;
    double heapFirstMinute = 0.0, heapEnd = 0.0;
    std::vector<double> saveCallUs;  // PlayerData::Save on the game thread, mid-run
};

bool RunPressable() {
    if (qmx::Probes::Get("topState") != "Loadout") return false;
    return qmx::ScriptTargets::findControl &&
           qmx::ScriptTargets::findControl("Run!", "").has_value();
}

qmx::ObjectId LastSegment() {
    qmx::TrackManager* track = qmx::TrackManager::instance();
    if (!track || track->segments().empty()) return {};
    return track->segments().back()->Id();
}

void Play(Session& s, int frameCount) {
    Clock::time_point start = Clock::now();
    if (!qmx::App::Start(s.options)) {
        std::fprintf(stderr, "qmx_game_bench: the app did not start\n");
        std::exit(2);
    }
    qmx::Engine& engine = qmx::Engine::Current();
    // The samples' memory is written through now, before the game starts: room that was only
    // reserved would be touched a page at a time as the hour goes and read as the game's
    // resident memory growing (4 MB an hour).
    s.frames.assign(static_cast<size_t>(frameCount), FrameSample{});
    size_t sampled = 0;
    bool draw = s.mode == "draw";
    bool runner = s.mode == "runner" || draw;
    // QMX_BENCH_TRACE=N: the call stacks of the allocations of up to N steady frames, on stderr
    // (finding what allocates; the times are then off); QMX_BENCH_TRACE_SPAWNS=1 traces segment
    // spawn frames instead.
    const char* traceEnv = std::getenv("QMX_BENCH_TRACE");
    int traces = traceEnv ? std::atoi(traceEnv) : 0;
    const bool traceSpawns = std::getenv("QMX_BENCH_TRACE_SPAWNS") != nullptr;
    // QMX_BENCH_TRACE_FROM=N: traces frames from the N-th on (past the first spawns' warm-up).
    const char* fromEnv = std::getenv("QMX_BENCH_TRACE_FROM");
    const int traceFrom = fromEnv ? std::atoi(fromEnv) : 0;
    // QMX_BENCH_UPLOADS=1 (draw): each run frame that sent texture bytes, on stderr, with the
    // fonts' baked glyph counts (a new glyph is the usual cause).
    const bool traceUploads = std::getenv("QMX_BENCH_UPLOADS") != nullptr;
    for (int i = 0; i < frameCount; ++i) {
        // Read the world before the frame: what the frame changes decides its kind.
        std::string state = runner ? qmx::Probes::Get("topState") : std::string();
        size_t components = engine.ComponentCount();
        size_t objects = qmx::Object::LiveCount();
        uint64_t made = qmx::Object::CreatedCount();
        size_t lines = g_LogLines, events = g_AnalyticsLines;
        uint64_t saves = qmx::ProfileWriter::Get().SubmittedWrites();
        bool loading = engine.IsSceneLoadPending();
        qmx::ObjectId segment = runner ? LastSegment() : qmx::ObjectId{};

        bool trace = traces > 0 && i >= traceFrom;
        if (trace) qmx::bench::BeginTrace();
        size_t before = qmx::bench::AllocationCount();
        Clock::time_point t0 = Clock::now();
        bool more = qmx::App::Step();
        Clock::time_point t1 = Clock::now();
        size_t allocs = qmx::bench::AllocationCount() - before;
        if (!more) break;

        FrameSample f{};
        f.us = Micros(t1 - t0);
        f.allocs = allocs;
        f.objectsMade = static_cast<double>(qmx::Object::CreatedCount() - made);
        if (runner) {
            qmx::TrackManager* track = qmx::TrackManager::instance();
            f.counted = state == "Game" && qmx::Probes::Get("topState") == "Game" && track &&
                        track->isMoving();
            f.spawn = f.counted && !(LastSegment() == segment);
        } else {
            f.counted = i >= 30;  // past the first second (the scene settling)
        }
        f.steady = f.counted && !f.spawn && !loading && !engine.IsSceneLoadPending() &&
                   engine.ComponentCount() == components && qmx::Object::LiveCount() == objects &&
                   qmx::Object::CreatedCount() == made && g_LogLines == lines &&
                   g_AnalyticsLines == events &&
                   qmx::ProfileWriter::Get().SubmittedWrites() == saves;
        if (draw && f.counted) {
            std::optional<qmx::Json> st = qmx::ParseJson(qmx::Probes::Get("renderStats"), nullptr);
            if (st && st->is_object()) {
                f.drawCalls = st->value("drawCalls", 0.0);
                f.uploadBytes = st->value("textureUploadBytes", 0.0);
            }
            if (traceUploads && f.uploadBytes > 0) {
                qmx::Font* regular = qmx::Font::Get("regular");
                qmx::Font* bold = qmx::Font::Get("bold");
                std::fprintf(
                    stderr, "upload: frame %d, %.0f bytes, %s, glyphs %zu regular %zu bold\n", i,
                    f.uploadBytes, f.steady ? "steady" : "not steady",
                    regular ? regular->BakedGlyphCount() : 0, bold ? bold->BakedGlyphCount() : 0);
            }
        }
        s.frames[sampled++] = f;
        if (trace) {
            bool print = (traceSpawns ? f.spawn : f.steady) && f.allocs > 0;
            qmx::bench::EndTrace(print);
            traces -= print ? 1 : 0;
        }

        if (runner && s.startupMs < 0 && RunPressable())
            s.startupMs = Micros(Clock::now() - start) / 1000.0;
        if (i == k_FramesPerMinute) {
            s.rssFirstMinute = ResidentMb();
            s.heapFirstMinute = HeapInUseMb();
        }
        // A save every two seconds of a run, as rank-ups and missions would: its cost on the
        // game thread, between frames.
        if (runner && f.counted && i % 60 == 0 && qmx::PlayerData::exists()) {
            Clock::time_point a = Clock::now();
            qmx::PlayerData::Get().Save();
            s.saveCallUs.push_back(Micros(Clock::now() - a));
        }
    }
    s.rssEnd = ResidentMb();
    s.heapEnd = HeapInUseMb();
    s.frames.resize(sampled);
}

// Whole saves (until the bytes are on the disk) and loads of the profile as it stands.
void TimeSaveAndLoad(qmx::Json& out) {
    if (!qmx::PlayerData::exists()) return;
    qmx::PlayerData* data = &qmx::PlayerData::Get();
    std::vector<double> save, load;
    for (int i = 0; i < 20; ++i) {
        Clock::time_point a = Clock::now();
        data->Save();
        qmx::ProfileWriter::Get().Wait();
        save.push_back(Micros(Clock::now() - a));
    }
    for (int i = 0; i < 20; ++i) {
        qmx::PlayerData copy;
        copy.saveFile = data->saveFile;
        Clock::time_point a = Clock::now();
        copy.Read();
        load.push_back(Micros(Clock::now() - a));
    }
    out["profile_save_us"] = Percentile(save, 0.5);
    out["profile_load_us"] = Percentile(load, 0.5);
}

// Checks a replay as the board does (headless, --verify) and times the CPU its steps take.
int Verify(const std::string& contentDir, const std::string& replay) {
    const double processStart = CpuSeconds();
    std::string dataDir =
        (std::filesystem::temp_directory_path() / ("qmx-verify-bench-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(dataDir);
    qmx::AppOptions o;
    o.headless = true;
    o.verify = true;
    o.replay = replay;
    o.scene = "Qmx_Runner";
    o.contentDir = contentDir;
    o.dataDir = dataDir;
    o.frames = -1;
    qmx::Log::SetEchoToStderr(false);
    if (!qmx::App::Start(o)) {
        std::fprintf(stderr, "qmx_game_bench: the app did not start\n");
        return 2;
    }
    const double stepsStart = CpuSeconds();
    long frames = 0;
    while (qmx::App::Step()) ++frames;
    const double stepsCpu = CpuSeconds() - stepsStart;
    int status = qmx::App::Stop();
    const double processCpu = CpuSeconds() - processStart;
    std::filesystem::remove_all(dataDir);
    if (status != 0) {
        std::fprintf(stderr, "qmx_game_bench: the replay did not verify (exit %d)\n", status);
        return 1;
    }
    qmx::Json out = qmx::Json::object();
    out["mode"] = "verify";
    out["replay_verify_frames"] = frames;
    out["replay_verify_steps_cpu_s"] = stepsCpu;
    out["replay_verify_process_cpu_s"] = processCpu;
    out["replay_verify_frames_per_cpu_s"] =
        stepsCpu > 0 ? static_cast<double>(frames) / stepsCpu : 0.0;
    // The whole check, the start-up and content load included.
    out["replay_verify_process_frames_per_cpu_s"] =
        processCpu > 0 ? static_cast<double>(frames) / processCpu : 0.0;
    std::printf("%s\n", out.dump().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: qmx_game_bench runner|dash|draw CONTENT_DIR [FRAMES]\n");
        return 2;
    }
    Session s;
    s.mode = argv[1];
    if (s.mode == "verify") {
        if (argc < 4) {
            std::fprintf(stderr, "usage: qmx_game_bench verify CONTENT_DIR REPLAY_FILE\n");
            return 2;
        }
        return Verify(argv[2], argv[3]);
    }
    int frames = argc > 3 ? std::atoi(argv[3]) : 60 * k_FramesPerMinute;
    std::string dataDir =
        (std::filesystem::temp_directory_path() / ("qmx-game-bench-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(dataDir);
    s.options.headless = s.mode != "draw";
    s.options.autoplay = true;
    s.options.frames = -1;
    s.options.scene = s.mode == "dash" ? "Qmx_Game" : s.mode == "menu" ? "Qmx_Main" : "Qmx_Runner";
    s.options.autoplay = s.mode != "menu";  // the menu: nobody at it
    s.options.contentDir = argv[2];
    s.options.dataDir = dataDir;
    s.options.trackSeed = 12345;
    qmx::Log::SetEchoToStderr(false);
    qmx::Log::SetSink([](qmx::LogLevel, std::string_view) { ++g_LogLines; });
    qmx::Analytics::SetOnWrite([] { ++g_AnalyticsLines; });
    qmx::bench::CountThisThread();

    Play(s, frames);
    // QMX_BENCH_QUICK_EXIT=1: leave at once after the frames, nothing torn down, so that a heap
    // profiler (heaptrack) reports all the program still holds as leaked: two lengths of run
    // compared show what grows.
    if (std::getenv("QMX_BENCH_QUICK_EXIT")) std::_Exit(0);
    if (s.mode == "draw") {
        // The run's frames past its first second (the first glyphs and textures): the draw
        // calls of all of them, the texture bytes of the steady ones (a spawn may bring a new
        // mesh or image; a steady frame should send nothing).
        std::vector<double> draws, uploads;
        double steadyUpload = 0, steadyFrames = 0, uploadFrames = 0, runUpload = 0;
        size_t seen = 0;
        for (const FrameSample& f : s.frames)
            if (f.counted && ++seen > 30) {
                draws.push_back(f.drawCalls);
                uploads.push_back(f.uploadBytes);
                runUpload += f.uploadBytes;
                uploadFrames += f.uploadBytes > 0 ? 1 : 0;
                if (f.steady) {
                    steadyUpload += f.uploadBytes;
                    ++steadyFrames;
                }
            }
        qmx::Json out = qmx::Json::object();
        out["mode"] = s.mode;
        out["draw_frames"] = draws.size();
        out["runner_draw_calls"] = Percentile(draws, 0.5);
        out["runner_draw_calls_max"] = Percentile(draws, 1.0);
        out["texture_upload_bytes_per_frame"] = steadyFrames ? steadyUpload / steadyFrames : 0.0;
        out["texture_upload_bytes_per_frame_median"] = Percentile(uploads, 0.5);
        // Every run frame past the first second, spawns and all: what a new segment brings.
        out["texture_upload_bytes_per_run_frame"] =
            draws.empty() ? 0.0 : runUpload / static_cast<double>(draws.size());
        out["texture_upload_frames"] = uploadFrames;
        qmx::App::Stop();
        qmx::Log::SetSink(nullptr);
        std::filesystem::remove_all(dataDir);
        std::printf("%s\n", out.dump().c_str());
        return draws.empty() ? 1 : 0;
    }

    std::vector<double> counted, firstMinute, lastMinute;
    double steadyFrames = 0, steadyAllocs = 0, steadyAllocFrames = 0, steadyAllocMax = 0;
    std::vector<double> spawnAllocs, spawnObjects;
    for (size_t i = 0; i < s.frames.size(); ++i) {
        const FrameSample& f = s.frames[i];
        if (!f.counted) continue;
        counted.push_back(f.us);
        if (i < k_FramesPerMinute) firstMinute.push_back(f.us);
        if (i + k_FramesPerMinute >= s.frames.size()) lastMinute.push_back(f.us);
        if (f.steady) {
            ++steadyFrames;
            steadyAllocs += static_cast<double>(f.allocs);
            if (f.allocs) ++steadyAllocFrames;
            steadyAllocMax = std::max(steadyAllocMax, static_cast<double>(f.allocs));
        }
        if (f.spawn) {
            spawnAllocs.push_back(static_cast<double>(f.allocs));
            spawnObjects.push_back(f.objectsMade);
        }
    }
    // The first minute of a runner session is mostly start-up and the loadout: compare the
    // first full minute of run frames instead when the first has too few.
    if (firstMinute.size() < 600) {
        firstMinute.assign(counted.begin(),
                           counted.begin() + static_cast<long>(std::min<size_t>(
                                                 counted.size(), k_FramesPerMinute)));
    }
    qmx::Json out = qmx::Json::object();
    std::string p = s.mode == "runner" ? "runner" : s.mode == "menu" ? "menu" : "dash";
    out["mode"] = s.mode;
    out["frames"] = s.frames.size();
    out[p + "_frames_counted"] = counted.size();
    out[p + "_frame_us_median"] = Percentile(counted, 0.5);
    out[p + "_frame_us_p99"] = Percentile(counted, 0.99);
    out[p + "_frame_us_max"] = Percentile(counted, 1.0);
    double first = Percentile(firstMinute, 0.5), last = Percentile(lastMinute, 0.5);
    out[p + "_frame_ratio_60min_vs_1min"] = first > 0 ? last / first : 0.0;
    out[p + "_steady_frames"] = steadyFrames;
    out[p + "_allocs_per_steady_frame"] = steadyFrames ? steadyAllocs / steadyFrames : 0.0;
    out[p + "_steady_frames_allocating"] = steadyAllocFrames;
    out[p + "_allocs_steady_frame_max"] = steadyAllocMax;
    out[p + "_rss_growth_mb"] = s.rssEnd - s.rssFirstMinute;
    out[p + "_heap_growth_mb"] = s.heapEnd - s.heapFirstMinute;
    out[p + "_minutes"] = static_cast<double>(s.frames.size()) / k_FramesPerMinute;
    if (s.mode == "runner") {
        out["allocs_per_segment_spawn"] = Percentile(spawnAllocs, 0.5);
        out["allocs_per_segment_spawn_max"] = Percentile(spawnAllocs, 1.0);
        // What a spawn makes (its obstacles' entities and components): their memory comes from
        // the engine's pool of freed blocks, so they are not heap allocations in the figure above.
        out["objects_per_segment_spawn"] = Percentile(spawnObjects, 0.5);
        out["segment_spawns"] = spawnAllocs.size();
        out["startup_to_loadout_ms"] = s.startupMs;
        out["save_on_game_thread_us_max"] = Percentile(s.saveCallUs, 1.0);
        out["save_on_game_thread_us_median"] = Percentile(s.saveCallUs, 0.5);
        out["saves_mid_run"] = s.saveCallUs.size();
        TimeSaveAndLoad(out);
    }
    qmx::App::Stop();
    qmx::Log::SetSink(nullptr);
    std::filesystem::remove_all(dataDir);
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
