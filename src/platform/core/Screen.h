#pragma once
// The screen (window or virtual headless screen) in pixels. The frame driver keeps it current.

namespace qmx {

class Screen {
public:
    static int width;
    static int height;
    // Window pixels per layout pixel (HiDPI, browser devicePixelRatio).
    static float dpiScale;
    static bool fullScreen;
    static float Aspect() { return height > 0 ? static_cast<float>(width) / height : 1.0f; }
};

}  // namespace qmx
