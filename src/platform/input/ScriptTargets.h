#pragma once
// What scripted input needs from the UI toolkit, registered by it: scripts press controls by
// name or label, type into the focused field and move sliders. Unset hooks mean "no such
// control" (a `press` then waits and fails as a missing control would).
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace qmx {

struct ScriptTargets {
    // The screen point (input coordinates: pixels, origin bottom-left) to tap for the first
    // active, interactable button or input field whose entity name or label is `text`; with
    // `within` not empty, the one in the row that shows `within` (a store row's item name).
    static std::function<std::optional<glm::vec2>(const std::string& text,
                                                  const std::string& within)>
        findControl;
    // Replaces the focused input field's text as select-all and typing would; false when no
    // field has the focus.
    static std::function<bool(const std::string& text)> setFocusedText;
    // Moves the slider whose entity is named `name` to `value` as a drag would; false when
    // there is none.
    static std::function<bool(const std::string& name, float value)> setSlider;

    static void Clear();
};

}  // namespace qmx
