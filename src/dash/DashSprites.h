#pragma once
// The mode's pixel art is text: each file of content/dash/sprites holds a palette (one
// character per colour, "#rrggbb" or "#rrggbbaa"; "." is always clear) and images as rows of
// characters. At start every image becomes a texture named "dash/NAME", which sprite
// renderers name in their `sprite` setting.
#include <string>

#include "platform/data/Json.h"

namespace qmx::dash {

class DashSprites {
public:
    // Loads every *.json of the folder; returns the number of images made. Bad files and
    // images are logged and skipped.
    static int LoadFolder(const std::string& directory);
    // One recipe object; `file` names it in errors.
    static int LoadRecipe(const Json& recipe, const std::string& file);
};

}  // namespace qmx::dash
