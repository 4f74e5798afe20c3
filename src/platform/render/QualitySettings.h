#pragma once
// The engine's quality table and the global shader level of detail. Levels are named; the
// renderer reads the current level (the world's resolution) and the shader LOD when it builds
// a frame (a shader whose
// LOD is above the maximum falls back to its simpler variant).
#include <functional>
#include <string>
#include <vector>

namespace qmx {

class QualitySettings {
public:
    static std::vector<std::string> names;  // "Low", "Medium", "High"
    static int level;                       // index into names
    static int globalMaximumLOD;            // shader level of detail ceiling
    // Selects a level (clamped); applyExpensiveChanges asks back ends to apply at once what
    // they would otherwise defer (e.g. anti-aliasing that needs new buffers).
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // The share of the window's width and height the world is drawn at: Low 1/2, Medium
    // 3/4, High all of it, times `deviceScale` (the UI is always drawn at full size).
    static float RenderScale();
    // What the platform lets the world have of the screen (the browser: at most 2 pixels a
    // CSS pixel, less while frames run long); 1 on a desktop.
    static float deviceScale;
    // Back ends listen here: (level, applyExpensiveChanges).
    static std::function<void(int, bool)> onChanged;
};

}  // namespace qmx
