#include "platform/app/App.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/Analytics.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/FileRotation.h"
#include "platform/core/FixedStepClock.h"
#include "platform/core/Log.h"
#include "platform/core/Presentation.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Template.h"

namespace qmx {
namespace {

struct Hooks {
    App::DriverFactory window;
    std::vector<App::StartHook> start;
    std::vector<App::ReportHook> report;
    std::vector<App::StopHook> stop;
    std::function<void()> loopHost;
    std::map<std::string, AppHooks::Command> commands;
    AppOptions options;
};

Hooks& GetHooks() {
    static Hooks h;
    return h;
}

void WriteReport(const AppOptions& o, Engine& engine) {
    Json report = App::BuildReport(engine);
    std::ofstream out(o.reportFile, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("Cannot write the report " + o.reportFile);
        return;
    }
    out << report.dump(2) << "\n";
}

}  // namespace

void App::SetWindowDriver(DriverFactory factory) {
    GetHooks().window = std::move(factory);
}
void AppHooks::AddStartHook(StartHook hook) {
    GetHooks().start.push_back(std::move(hook));
}
void AppHooks::AddReportHook(ReportHook hook) {
    GetHooks().report.push_back(std::move(hook));
}
void AppHooks::AddStopHook(StopHook hook) {
    GetHooks().stop.push_back(std::move(hook));
}
Json App::BuildReport(Engine& engine) {
    Json report = Json::object();
    report["frames"] = Time::frameCount;
    Scene* active = engine.ActiveScene();
    report["scene"] = active ? active->Name() : "";
    for (auto& hook : GetHooks().report) hook(report);
    return report;
}

const AppOptions& AppHooks::Options() {
    return GetHooks().options;
}

void App::SetLoopHost(std::function<void()> host) {
    GetHooks().loopHost = std::move(host);
}

namespace {
// What lives between Start and Stop.
struct Running {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<FrameDriver> driver;
    std::vector<std::unique_ptr<EngineSystem>> systems;  // from AddSystem, in order added
    FixedStepClock clock;                                // a window's wall time, in steps
    int failure = 0;                                     // non-zero: Start failed with this status
};
std::unique_ptr<Running> s_Running;

void DropSystems(Running& r) {
    for (auto it = r.systems.rbegin(); it != r.systems.rend(); ++it)
        r.engine->RemoveSystem(it->get());
    r.systems.clear();
}
}  // namespace

void AppHooks::AddCommand(const std::string& name, Command command) {
    GetHooks().commands[name] = std::move(command);
}

std::optional<std::string> AppHooks::RunCommand(const std::string& name,
                                                const std::string& argument) {
    auto& commands = GetHooks().commands;
    auto it = commands.find(name);
    if (it == commands.end()) return std::nullopt;
    return it->second(argument);
}

void AppHooks::AddSystem(SystemFactory factory) {
    AddStartHook([factory = std::move(factory)](Engine& engine, const AppOptions& options) {
        std::unique_ptr<EngineSystem> system = factory(engine, options);
        if (!system || !s_Running) return;
        engine.AddSystem(system.get());
        s_Running->systems.push_back(std::move(system));
    });
}

int App::Run(const AppOptions& options) {
    if (!Start(options)) return Stop();
    if (GetHooks().loopHost) {
        GetHooks().loopHost();
        return 0;
    }
    while (Step()) {
    }
    return Stop();
}

bool App::Start(const AppOptions& options) {
    Hooks& hooks = GetHooks();
    hooks.options = options;
    AppOptions& o = hooks.options;
    s_Running = std::make_unique<Running>();
    Running& r = *s_Running;

    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        Log::Error("Cannot create the data folder " + o.dataDir + ": " + ec.message());
        r.failure = 2;
        return false;
    }
    Application::persistentDataPath = o.dataDir;
    Application::contentPath = o.contentDir;
    Application::ResetQuit();
    // Each start appends; what earlier starts left past a megabyte moves to one older file.
    RotateIfLarge(o.dataDir + "/qmx.log");
    RotateIfLarge(o.dataDir + "/analytics.jsonl");
    Log::SetFile(o.dataDir + "/qmx.log");
    Analytics::SetFile(o.dataDir + "/analytics.jsonl");
    if (!std::filesystem::is_directory(o.contentDir, ec)) {
        Log::Error("Content folder not found: " + o.contentDir);
        r.failure = 2;
        return false;
    }

    Time::Reset();
    // Each start draws from a new sequence (first missions, loading hints, the jump-and-duck
    // obstacles); a run's track is seeded again when it begins. With --track-seed the whole
    // start repeats too, so a scripted session (either mode) plays the same every time.
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    Random::InitState(o.trackSeed ? *o.trackSeed
                                  : static_cast<int>(static_cast<uint64_t>(now) ^
                                                     (static_cast<uint64_t>(now) >> 32)));
    r.engine = std::make_unique<Engine>();
    Engine& engine = *r.engine;
    SceneFiles::Install(engine, o.contentDir + "/scenes");
    TemplateLibrary::Get().SetSearchRoot(o.contentDir + "/templates");

    std::unique_ptr<FrameDriver>& driver = r.driver;
    if (!o.headless && hooks.window) {
        driver = hooks.window();
        if (!driver->Init(o, engine)) {
            Log::Warning("No display could be opened: running headless");
            driver.reset();
        }
    } else if (!o.headless) {
        Log::Warning("This build has no window back end: running headless");
    }
    if (!driver) {
        driver = std::make_unique<HeadlessDriver>();
        driver->Init(o, engine);
        o.headless = true;
    }
    Application::isHeadless = driver->IsHeadless();
    // A headless check of a replay only simulates: nothing of it is shown.
    Presentation::SetEnabled(!(o.verify && o.headless));

    for (auto& hook : hooks.start) hook(engine, o);

    if (!engine.LoadSceneNow(o.scene)) {
        Log::Error("The start scene '" + o.scene + "' could not be loaded");
        driver->Shutdown();
        driver.reset();
        DropSystems(r);
        r.engine.reset();
        r.failure = 2;
        return false;
    }
    return true;
}

bool App::Step() {
    if (!s_Running || !s_Running->engine) return false;
    const AppOptions& o = GetHooks().options;
    if (Application::IsQuitRequested() || (o.frames >= 0 && Time::frameCount >= o.frames))
        return false;
    Running& r = *s_Running;
    float dt = r.driver->BeginFrame();
    if (Application::IsQuitRequested()) return false;
    // Every frame of the game is one fixed step of 1/30 s, in a window as headless, so a run
    // plays out the same whatever the display's rate: a display frame runs as many steps as
    // its wall time holds (usually one; none when it came early, and the last picture stays).
    // Headless each display frame is one step already.
    const int steps = r.driver->IsHeadless() ? 1 : r.clock.Take(dt);
    for (int i = 0; i < steps; ++i) {
        if (i > 0 &&
            (Application::IsQuitRequested() || (o.frames >= 0 && Time::frameCount >= o.frames)))
            break;
        r.engine->Frame(FixedStepClock::k_Step, Presentation::enabled());
    }
    r.driver->EndFrame();
    return true;
}

bool AppHooks::StepNow() {
    if (!s_Running || !s_Running->engine) return false;
    s_Running->engine->Frame(FixedStepClock::k_Step, false);
    return true;
}

int App::Stop() {
    if (!s_Running) return 0;
    std::unique_ptr<Running> r = std::move(s_Running);
    if (!r->engine) return r->failure;
    Hooks& hooks = GetHooks();
    const AppOptions& o = hooks.options;
    int exitCode = Application::ExitCode();
    // The normal quit path: quit callbacks, report, files flushed.
    r->engine->BroadcastApplicationQuit();
    if (!o.reportFile.empty()) WriteReport(o, *r->engine);
    r->driver->Shutdown();
    for (auto& hook : hooks.stop) hook();
    DropSystems(*r);
    TemplateLibrary::Get().Clear();
    r->driver.reset();
    r->engine.reset();
    Analytics::Close();
    Log::SetFile("");
    Presentation::SetEnabled(true);
    return exitCode;
}

}  // namespace qmx
