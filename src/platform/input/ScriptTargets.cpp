/*
 * Holds the hooks through which scripts reach the UI; they start empty, and Clear empties them
 * again, dropping whatever the callables captured.
 */
#include "platform/input/ScriptTargets.h"

namespace qmx {

std::function<std::optional<glm::vec2>(const std::string&, const std::string&)>
    ScriptTargets::findControl;
std::function<bool(const std::string&)> ScriptTargets::setFocusedText;
std::function<bool(const std::string&, float)> ScriptTargets::setSlider;

void ScriptTargets::Clear() {
    findControl = nullptr;
    setFocusedText = nullptr;
    setSlider = nullptr;
}

}  // namespace qmx
