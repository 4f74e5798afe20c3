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
    // The two clocks above in double precision. Whatever waits a span of time measures it on
    // these: a float clock's step grows with the time the app has run (1/8,000 s after twenty
    // minutes), so a two-second wait would last a frame more or less in a long session than in
    // a fresh one, and a run would not play out the same again.
    static double preciseTime;
    static double preciseUnscaledTime;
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
