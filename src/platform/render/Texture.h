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
    bool mipmaps = true;        // mipmapped when filtered linearly (not the font atlas: its
                                // glyphs are drawn at the size they were baked)
    uint32_t version = 1;       // bump after changing pixels (the whole image is sent again)

    // Rows [y0, y1) changed: bumps the version, and a back end holding the version before
    // sends only the rows changed since (the font atlas gains a glyph at a time).
    void MarkRowsChanged(int y0, int y1);
    uint32_t rowsFrom = 0;     // the version the changed rows are counted from (0: none)
    uint32_t rowsVersion = 0;  // the version they bring it to (a later plain bump: whole)
    int rowsTop = 0, rowsBottom = 0;
};

// How a back end that holds version `held` of an image (exists: it has one at all) brings it
// up to date: nothing, the whole image, or rows [top, bottom) only.
struct TextureUpdate {
    enum class Kind { None, Whole, Rows } kind = Kind::None;
    int top = 0, bottom = 0;
};
TextureUpdate PlanTextureUpdate(const Image& image, bool exists, uint32_t held);

class Textures {
public:
    // Registers pixels under a name (replacing an image of that name) and returns its id.
    static TextureId Create(const std::string& name, int width, int height,
                            std::vector<uint8_t> rgba, bool nearest = false);
    // Loads a PNG (relative paths are under the content folder); 0 and an error when it fails.
    // Only a regular file of at most k_MaxImageFileBytes whose header says at most
    // k_MaxImageSide pixels a side is decoded: a small file can claim a huge picture.
    static TextureId Load(const std::string& path, bool nearest = false);
    static constexpr int k_MaxImageSide = 4096;  // the largest shipped picture is 319 wide
    static constexpr size_t k_MaxImageFileBytes = 16u << 20;
    static TextureId Find(const std::string& name);
    static Image* Get(TextureId id);
    static size_t Count();
    static void Clear();
};

}  // namespace qmx
