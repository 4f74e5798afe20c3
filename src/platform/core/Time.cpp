/*
 * Keeps the frame clocks as static state: Advance moves them by one clamped frame, scaled and
 * unscaled, and Reset starts them again. RealtimeSinceStartup reads the installed clock, or else a
 * sum of the clamped frames.
 */
#include "platform/core/Time.h"

namespace qmx {

float Time::deltaTime = 0.0f;
float Time::time = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::unscaledTime = 0.0f;
double Time::preciseTime = 0.0;
double Time::preciseUnscaledTime = 0.0;
float Time::smoothDeltaTime = 1.0f / 30.0f;
float Time::timeScale = 1.0f;
float Time::fixedDeltaTime = 1.0f / 30.0f;
int Time::frameCount = 0;
int Time::targetFrameRate = 30;

namespace {
double (*g_Clock)() = nullptr;
double g_FallbackRealtime = 0.0;
}  // namespace

double Time::RealtimeSinceStartup() {
    return g_Clock ? g_Clock() : g_FallbackRealtime;
}

// The installed clock, fixedDeltaTime and targetFrameRate keep their values.
void Time::Reset() {
    deltaTime = time = unscaledDeltaTime = unscaledTime = 0.0f;
    preciseTime = preciseUnscaledTime = 0.0;
    smoothDeltaTime = 1.0f / 30.0f;
    timeScale = 1.0f;
    frameCount = 0;
    g_FallbackRealtime = 0.0;
}

void Time::SetRealtimeClock(double (*clock)()) {
    g_Clock = clock;
}

void Time::Advance(float unscaledFrameTime) {
    // A stalled frame (debugger, window drag) must not teleport the game.
    if (unscaledFrameTime > 0.25f) unscaledFrameTime = 0.25f;
    if (unscaledFrameTime < 0.0f) unscaledFrameTime = 0.0f;
    unscaledDeltaTime = unscaledFrameTime;
    unscaledTime += unscaledFrameTime;
    // Scaling follows the clamp, so at timeScale 2 a one-second stall moves time by 0.5.
    deltaTime = unscaledFrameTime * timeScale;
    time += deltaTime;
    preciseUnscaledTime += unscaledFrameTime;
    preciseTime += deltaTime;
    // Goes a fifth of the way to the new frame: from 0.033, a 0.1 s frame gives about 0.047.
    smoothDeltaTime += (unscaledFrameTime - smoothDeltaTime) * 0.2f;
    g_FallbackRealtime += unscaledFrameTime;
    ++frameCount;
}

}  // namespace qmx
