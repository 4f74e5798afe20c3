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
    // The edges a phone's notch, rounded corners or home bar may cover, in window pixels
    // (the browser's env(safe-area-inset-*)); 0 on a desktop. The UI keeps its canvases'
    // contents inside them.
    struct Insets {
        float top = 0.0f, right = 0.0f, bottom = 0.0f, left = 0.0f;
    };
    static Insets safeInsets;
    static float Aspect() { return height > 0 ? static_cast<float>(width) / height : 1.0f; }
};

}  // namespace qmx
