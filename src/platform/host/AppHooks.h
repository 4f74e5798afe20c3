#pragma once
// How a module joins the app without knowing it, and without the app knowing it: start hooks,
// report fields, stop hooks and engine systems, registered from static initialisers and run in
// registration order. This small header is all a module includes; App.h is for whoever owns
// the loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/Json.h"
#include "platform/host/AppOptions.h"

namespace qmx {

class Engine;
class EngineSystem;

class AppHooks {
public:
    using StartHook = std::function<void(Engine&, const AppOptions&)>;
    using ReportHook = std::function<void(Json& report)>;
    using StopHook = std::function<void()>;
    // Makes a module's engine system for this run; nullptr when it is not wanted.
    using SystemFactory = std::function<std::unique_ptr<EngineSystem>(Engine&, const AppOptions&)>;

    // After the engine exists, before the first scene loads (order of registration).
    static void AddStartHook(StartHook hook);
    // Adds fields to the --report summary.
    static void AddReportHook(ReportHook hook);
    // After the quit callbacks, before the engine goes.
    static void AddStopHook(StopHook hook);
    // A system the app owns for the run: made and added among the start hooks (in
    // registration order), removed and destroyed after the stop hooks.
    static void AddSystem(SystemFactory factory);
    // The options of the run in progress.
    static const AppOptions& Options();

    // A named command a tool outside the game may call while it runs (the browser page's
    // hook): one text argument in, text out (JSON by convention).
    using Command = std::function<std::string(const std::string& argument)>;
    static void AddCommand(const std::string& name, Command command);
    // The command's answer; nothing when no command has that name.
    static std::optional<std::string> RunCommand(const std::string& name,
                                                 const std::string& argument);
    // One step of the world now, outside the display's frames and not drawn (for a command
    // that plays steps through at once); false when no app is running.
    static bool StepNow();

    // Registers hooks from a static initialiser.
    struct Registrar {
        explicit Registrar(std::function<void()> registration) { registration(); }
    };
};

}  // namespace qmx
