#pragma once
// CPU-side images by id. Back ends upload them lazily and again when `version` changes, so the
// headless build and the GL build share every caller (fonts, sprites, UI images).
#include <cstdint>
#include <string>
#include <vector>

namespace qmx {

using TextureId = uint32_t;  // 0: none (draws as plain white)

struct Image {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom
    bool nearest = false;       // nearest filtering (pixel art)
    bool repeat = false;        // wraps round outside 0..1 (mesh textures); else clamps
    uint32_t version = 1;       // bump after changing pixels
};

class Textures {
public:
    // Registers pixels under a name (replacing an image of that name) and returns its id.
    static TextureId Create(const std::string& name, int width, int height,
                            std::vector<uint8_t> rgba, bool nearest = false);
    // Loads a PNG (relative paths are under the content folder); 0 and an error when it fails.
    static TextureId Load(const std::string& path, bool nearest = false);
    static TextureId Find(const std::string& name);
    static Image* Get(TextureId id);
    static size_t Count();
    static void Clear();
};

}  // namespace qmx
