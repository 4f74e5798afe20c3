// The lane runner's track at top speed: the cost of a moving frame with ten segments, their
// obstacles and the pooled fruit, and what allocates. Also the cost of spawning a segment
// (template instancing, no parsing) beside the cost of parsing that template's file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "character/CharacterDatabase.h"
#include "character/Coin.h"
#include "game/CountingNew.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/AssetPacks.h"
#include "platform/data/Json.h"
#include "platform/data/Pooler.h"
#include "platform/data/Template.h"
#include "platform/physics/PhysicsWorld.h"
#include "profile/PlayerData.h"
#include "track/ThemeDatabase.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace qmx {
namespace {

constexpr float k_Frame = 1.0f / 30.0f;

// The preview scene of the real content, run until the track is at top speed.
struct RunningTrack {
    std::unique_ptr<Engine> engine;
    TrackManager* track = nullptr;

    RunningTrack() {
        Log::SetEchoToStderr(false);
        Time::Reset();
        std::string content = QMX_BENCH_CONTENT_DIR;
        Application::contentPath = content;
        Application::platform = "Linux";
        Application::persistentDataPath = std::filesystem::temp_directory_path() / "qmx-bench";
        std::filesystem::create_directories(Application::persistentDataPath);
        PlayerData::Create();  // the run's missions read the profile
        TemplateLibrary::Get().SetSearchRoot(content + "/templates");
        engine = std::make_unique<Engine>();
        SceneFiles::Install(*engine, content + "/scenes");
        engine->LoadSceneNow("Qmx_TrackPreview");
        TrackManager::s_CommandLineSeed = 12345;
        for (int i = 0; i < 600 && !(track = TrackManager::instance()); ++i) engine->Frame(k_Frame);
        for (int i = 0; i < 600 && track && !track->isMoving(); ++i) engine->Frame(k_Frame);
        // 100 s of moving time brings the speed to its top.
        for (int i = 0; i < 30 * 105; ++i) engine->Frame(k_Frame);
    }
    ~RunningTrack() {
        engine.reset();
        Coin::coinPool.reset();
    }
};

void BM_TrackFrameAtTopSpeed(benchmark::State& state) {
    bench::CountThisThread();  // the benchmark's own thread is the game thread here
    RunningTrack run;
    if (!run.track || run.track->speed() < run.track->maxSpeed) {
        state.SkipWithError("the track did not reach top speed");
        return;
    }
    static size_t s_LogLines = 0;
    Log::SetSink([](LogLevel, std::string_view) { ++s_LogLines; });
    size_t logFrames = 0;
    size_t plainFrames = 0, plainAllocs = 0, plainMax = 0, spawnFrames = 0, spawnAllocs = 0,
           otherFrames = 0, otherAllocs = 0;
    for (auto _ : state) {
        // By id: a new segment may reuse a freed one's address.
        ObjectId last = run.track->segments().back()->Id();
        auto pastKey = [&run] {
            const auto& p = run.track->pastSegments();
            return p.empty() ? ObjectId{} : p.front()->Id();
        };
        ObjectId past = pastKey();
        Entity* parallax = run.track->parallaxRoot.Get();
        auto cloudKey = [parallax] {
            if (!parallax || parallax->ChildCount() == 0) return std::pair<ObjectId, size_t>{};
            return std::pair<ObjectId, size_t>{parallax->Child(0)->Id(), parallax->ChildCount()};
        };
        auto clouds = cloudKey();
        size_t lines = s_LogLines;
        size_t before = bench::AllocationCount();
        run.engine->Frame(k_Frame);
        size_t n = bench::AllocationCount() - before;
        bool spawned = !(run.track->segments().back()->Id() == last);
        // Frames that remove a passed segment or renew a cloud destroy and create entities.
        bool churn = !(pastKey() == past) || cloudKey() != clouds;
        if (s_LogLines != lines) {
            ++logFrames;  // a log line (the flyer warning writes its state) allocates its text
        } else if (spawned) {
            ++spawnFrames;
            spawnAllocs += n;
        } else if (churn) {
            ++otherFrames;
            otherAllocs += n;
        } else {
            ++plainFrames;
            plainAllocs += n;
            plainMax = std::max(plainMax, n);
        }
    }
    state.counters["segments"] = static_cast<double>(run.track->segments().size());
    state.counters["colliders"] = static_cast<double>(PhysicsWorld::Get().Colliders().size());
    state.counters["pooledFruit"] =
        static_cast<double>(Coin::coinPool ? Coin::coinPool->CreatedCount() : 0);
    state.counters["plainFrames"] = static_cast<double>(plainFrames);
    state.counters["allocsPerPlainFrame_max"] = static_cast<double>(plainMax);
    state.counters["allocsPerSpawnFrame"] =
        spawnFrames ? static_cast<double>(spawnAllocs) / spawnFrames : 0.0;
    state.counters["logFrames"] = static_cast<double>(logFrames);
    Log::SetSink(nullptr);
    state.counters["churnFrames"] = static_cast<double>(otherFrames);
    state.counters["allocsPerChurnFrame"] =
        otherFrames ? static_cast<double>(otherAllocs) / otherFrames : 0.0;
    (void)plainAllocs;
}
BENCHMARK(BM_TrackFrameAtTopSpeed)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// One segment template instanced (what SpawnNewSegment costs in copying), then removed.
void BM_SegmentInstantiate(benchmark::State& state) {
    RunningTrack run;
    const ThemeData* theme = run.track ? run.track->currentTheme() : nullptr;
    if (!theme) {
        state.SkipWithError("no theme");
        return;
    }
    const Template* t = theme->zones[0].templateList[0].Get();
    Scene* scene = run.engine->ActiveScene();
    for (auto _ : state) {
        Entity* e = scene->Instantiate(*t, glm::vec3(0, -50, 0), glm::quat(1, 0, 0, 0));
        state.PauseTiming();
        run.engine->DestroyImmediate(e);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SegmentInstantiate)->Unit(benchmark::kMicrosecond);

// For comparison: reading and building the same template from its file.
void BM_SegmentParse(benchmark::State& state) {
    std::string file = std::string(QMX_BENCH_CONTENT_DIR) +
                       "/AssetBundles/Linux/themes/day/templates/Segment_Day_Meadow_Straight.json";
    TemplateLibrary::Get().SetSearchRoot(std::string(QMX_BENCH_CONTENT_DIR) + "/templates");
    for (auto _ : state) {
        auto json = LoadJsonFile(file);
        auto t = Template::FromJson("bench", *json, file);
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_SegmentParse)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qmx

// Our own main (it wins over benchmark_main): medians by default, and a clean shutdown.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (char* a : args)
        repetitions = repetitions || std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    std::string reps = "--benchmark_repetitions=5",
                only = "--benchmark_report_aggregates_only=true";
    if (!repetitions) {
        args.push_back(reps.data());
        args.push_back(only.data());
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Templates and packs hold engine objects: let them go before the statics do.
    qmx::CharacterDatabase::Reset();
    qmx::ThemeDatabase::Reset();
    qmx::AssetPacks::Reset();
    qmx::TemplateLibrary::Get().Clear();
    return 0;
}
