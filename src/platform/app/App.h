#pragma once
// The main loop. It owns the engine and a frame driver: headless (fixed 1/30 s frames as fast
// as the CPU allows, no window, no GPU, no audio device) or a window back end that registers
// itself. Either way the engine only ever runs frames of exactly 1/30 s: a window's display
// frames are turned into whole steps (FixedStepClock), and the picture shows the last step. Modules
// join through the hooks of AppHooks.h, registered at static-initialisation time, so the app knows
// nothing of them and they need not include this header.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/host/AppHooks.h"
#include "platform/host/AppOptions.h"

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

class App : public AppHooks {
public:
    using DriverFactory = std::function<std::unique_ptr<FrameDriver>()>;

    // The window back end (one per build).
    static void SetWindowDriver(DriverFactory factory);
    // The --report summary as it stands now (the browser's test hook reads it live).
    static Json BuildReport(Engine& engine);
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
};

// Headless frames: exactly 1/30 s of game time each.
class HeadlessDriver : public FrameDriver {
public:
    bool Init(const AppOptions&, Engine&) override { return true; }
    float BeginFrame() override { return 1.0f / 30.0f; }
    bool IsHeadless() const override { return true; }
};

}  // namespace qmx
