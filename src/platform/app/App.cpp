#include "platform/app/App.h"

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Template.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"

namespace qmx {
namespace {

struct Hooks {
    App::DriverFactory window;
    std::vector<App::StartHook> start;
    std::vector<App::ReportHook> report;
    std::vector<App::StopHook> stop;
    AppOptions options;
};

Hooks& GetHooks() {
    static Hooks h;
    return h;
}

void WriteReport(const AppOptions& o, Engine& engine) {
    Json report = Json::object();
    report["frames"] = Time::frameCount;
    Scene* active = engine.ActiveScene();
    report["scene"] = active ? active->Name() : "";
    for (auto& hook : GetHooks().report) hook(report);
    std::ofstream out(o.reportFile, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("Cannot write the report " + o.reportFile);
        return;
    }
    out << report.dump(2) << "\n";
}

}  // namespace

void App::SetWindowDriver(DriverFactory factory) { GetHooks().window = std::move(factory); }
void App::AddStartHook(StartHook hook) { GetHooks().start.push_back(std::move(hook)); }
void App::AddReportHook(ReportHook hook) { GetHooks().report.push_back(std::move(hook)); }
void App::AddStopHook(StopHook hook) { GetHooks().stop.push_back(std::move(hook)); }
const AppOptions& App::Options() { return GetHooks().options; }

int App::Run(const AppOptions& options) {
    Hooks& hooks = GetHooks();
    hooks.options = options;
    AppOptions& o = hooks.options;

    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        Log::Error("Cannot create the data folder " + o.dataDir + ": " + ec.message());
        return 2;
    }
    Application::persistentDataPath = o.dataDir;
    Application::contentPath = o.contentDir;
    Application::ResetQuit();
    Log::SetFile(o.dataDir + "/qmx.log");
    Analytics::SetFile(o.dataDir + "/analytics.jsonl");
    if (!std::filesystem::is_directory(o.contentDir, ec)) {
        Log::Error("Content folder not found: " + o.contentDir);
        return 2;
    }

    Time::Reset();
    int exitCode = 0;
    {
        Engine engine;
        SceneFiles::Install(engine, o.contentDir + "/scenes");
        TemplateLibrary::Get().SetSearchRoot(o.contentDir + "/templates");

        std::unique_ptr<FrameDriver> driver;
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

        for (auto& hook : hooks.start) hook(engine, o);

        if (!engine.LoadSceneNow(o.scene)) {
            Log::Error("The start scene '" + o.scene + "' could not be loaded");
            driver->Shutdown();
            return 2;
        }
        while (!Application::IsQuitRequested() && (o.frames < 0 || Time::frameCount < o.frames)) {
            float dt = driver->BeginFrame();
            if (Application::IsQuitRequested()) break;
            engine.Frame(dt);
            driver->EndFrame();
        }
        exitCode = Application::ExitCode();
        // The normal quit path: quit callbacks, report, files flushed.
        engine.BroadcastApplicationQuit();
        if (!o.reportFile.empty()) WriteReport(o, engine);
        driver->Shutdown();
        for (auto& hook : hooks.stop) hook();
        TemplateLibrary::Get().Clear();
    }
    Analytics::Close();
    Log::SetFile("");
    return exitCode;
}

}  // namespace qmx
