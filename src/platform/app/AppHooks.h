#pragma once
// How a module joins the app without knowing it, and without the app knowing it: start hooks,
// report fields, stop hooks and engine systems, registered from static initialisers and run in
// registration order. This small header is all a module includes; App.h is for whoever owns
// the loop.
#include <functional>
#include <memory>

#include "platform/app/AppOptions.h"
#include "platform/data/Json.h"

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

    // Registers hooks from a static initialiser.
    struct Registrar {
        explicit Registrar(std::function<void()> registration) { registration(); }
    };
};

}  // namespace qmx
