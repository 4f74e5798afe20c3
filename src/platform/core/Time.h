#pragma once
// Frame time as the game sees it. The engine's frame loop is the only writer.

namespace qmx {

class Time {
public:
    // Scaled by timeScale.
    static float deltaTime;
    static float time;
    // Not scaled.
    static float unscaledDeltaTime;
    static float unscaledTime;
    // Exponentially smoothed unscaled frame time (guards against spikes).
    static float smoothDeltaTime;
    static float timeScale;
    // Fixed physics step, scaled like deltaTime when FixedUpdate runs.
    static float fixedDeltaTime;
    static int frameCount;
    static int targetFrameRate;
    // Seconds since start on the application clock: wall time in a window, frames x 1/30
    // headless. Never affected by timeScale or pauses.
    static double RealtimeSinceStartup();

    // Engine side.
    static void Reset();
    static void SetRealtimeClock(double (*clock)());
    static void Advance(float unscaledFrameTime);
};

}  // namespace qmx
