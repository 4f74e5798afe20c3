#pragma once
// The developer's read-out, toggled with F3 in a window: frame rate and time, frame number,
// live components, draws of the last frame, the game's top state and the active scene.
// Drawn with the pixel font on top of everything; costs nothing while hidden.
#include "platform/render/RenderQueue.h"

namespace qmx {

class Engine;

class DebugOverlay {
public:
    static bool visible;
    // Reads the toggle key; adds the read-out to the overlay when visible.
    static void Update(const Engine& engine, const RenderFrame& lastFrame);
};

}  // namespace qmx
