#pragma once
// The main loop. It owns the engine and a frame driver: headless (fixed 1/30 s frames as fast
// as the CPU allows, no window, no GPU, no audio device) or a window back end that registers
// itself. Modules join through hooks registered at static-initialisation time, so the app
// knows nothing of them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/data/Json.h"

namespace qmx {

class Engine;
class EngineSystem;

// Drives frames: polls the platform, reports frame time, presents.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Prepares the platform; false when it cannot (no display): the app then runs headless.
    virtual bool Init(const AppOptions& options, Engine& engine) = 0;
    // Before each frame: polls events. Returns the unscaled frame time in seconds.
    virtual float BeginFrame() = 0;
    // After each frame: presents, paces to the target frame rate.
    virtual void EndFrame() {}
    // Before quitting (screenshots, closing the window).
    virtual void Shutdown() {}
    virtual bool IsHeadless() const = 0;
};

class App {
public:
    using DriverFactory = std::function<std::unique_ptr<FrameDriver>()>;
    using StartHook = std::function<void(Engine&, const AppOptions&)>;
    using ReportHook = std::function<void(Json& report)>;
    using StopHook = std::function<void()>;
    // Makes a module's engine system for this run; nullptr when it is not wanted.
    using SystemFactory = std::function<std::unique_ptr<EngineSystem>(Engine&, const AppOptions&)>;

    // The window back end (one per build).
    static void SetWindowDriver(DriverFactory factory);
    // After the engine exists, before the first scene loads (order of registration).
    static void AddStartHook(StartHook hook);
    // Adds fields to the --report summary.
    static void AddReportHook(ReportHook hook);
    // The --report summary as it stands now (the browser's test hook reads it live).
    static Json BuildReport(Engine& engine);
    // After the quit callbacks, before the engine goes.
    static void AddStopHook(StopHook hook);
    // A system the app owns for the run: made and added among the start hooks (in
    // registration order), removed and destroyed after the stop hooks.
    static void AddSystem(SystemFactory factory);

    // Runs until quit or --frames; returns the process exit status. With a loop host (the
    // browser) it returns after Start and the host calls Step and Stop.
    static int Run(const AppOptions& options);
    // Run in steps, for a host that owns the loop. Start: false when the app cannot start
    // (the status is then Stop's). Step: one frame; false once the app should stop. Stop: the
    // normal quit path (quit callbacks, report, files flushed); returns the exit status.
    static bool Start(const AppOptions& options);
    static bool Step();
    static int Stop();
    // Replaces Run's blocking loop: called once after Start, returns at once.
    static void SetLoopHost(std::function<void()> host);
    static const AppOptions& Options();

    // Registers hooks from a static initialiser.
    struct Registrar {
        explicit Registrar(std::function<void()> registration) { registration(); }
    };
};

// Headless frames: exactly 1/30 s of game time each.
class HeadlessDriver : public FrameDriver {
public:
    bool Init(const AppOptions&, Engine&) override { return true; }
    float BeginFrame() override { return 1.0f / 30.0f; }
    bool IsHeadless() const override { return true; }
};

}  // namespace qmx
