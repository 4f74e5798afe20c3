/*
 * Keeps the current quality level, notifies one listener when it is set, and derives the world's
 * resolution scale from it.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace qmx {

std::vector<std::string> QualitySettings::names = {"Low", "Medium", "High"};
int QualitySettings::level = 2;
int QualitySettings::globalMaximumLOD = 1000;
std::function<void(int, bool)> QualitySettings::onChanged;

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    // With no names the clamp's upper bound would be -1, below its lower one.
    if (names.empty()) return;
    level = std::clamp(index, 0, static_cast<int>(names.size()) - 1);
    if (onChanged) onChanged(level, applyExpensiveChanges);
}

float QualitySettings::deviceScale = 1.0f;

float QualitySettings::RenderScale() {
    // Anything outside 0..1 counts as 1, so the device can only shrink the result: Medium at 0.8
    // gives 0.6.
    float device = deviceScale > 0.0f && deviceScale < 1.0f ? deviceScale : 1.0f;
    switch (level) {
        case 0:
            return 0.5f * device;
        case 1:
            return 0.75f * device;
        default:
            return device;
    }
}

}  // namespace qmx
