/*
 * Builds UI shapes in code as RGBA textures: a disc, a vertical gradient and pictures drawn as
 * rows of text. The disc and the pictures are white with their outline in alpha; a gradient
 * carries its own colours. Textures are stored by name and looked up first, so a shape is built
 * once and reused, except that registering a grid builds it at once.
 */
#include "platform/ui/UIShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace qmx {
namespace {

// White with alpha 0: shapes then write alpha only, and filtering across an edge blends white with
// white instead of darkening it.
std::vector<uint8_t> Blank(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 0;
    return px;
}

// Coverage of a disc of radius r centred at (cx, cy), 4x4 samples per texel.
uint8_t DiscCoverage(int x, int y, float cx, float cy, float r) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            float px = x + (sx + 0.5f) / 4.0f - cx, py = y + (sy + 0.5f) / 4.0f - cy;
            if (px * px + py * py <= r * r) ++inside;
        }
    // All sixteen samples inside give 255 and eight give 127, so the edge fades instead of
    // stepping.
    return static_cast<uint8_t>(inside * 255 / 16);
}

TextureId BuildGrid(const char* name, const char* const* rows, int count) {
    int w = 0;
    // The longest row sets the width; shorter rows stay transparent beyond their end.
    for (int i = 0; i < count; ++i)
        w = std::max(w, static_cast<int>(std::char_traits<char>::length(rows[i])));
    std::vector<uint8_t> px = Blank(w, count);
    for (int y = 0; y < count; ++y)
        for (int x = 0; rows[y][x]; ++x)
            if (rows[y][x] == '#') px[(static_cast<size_t>(y) * w + x) * 4 + 3] = 255;
    return Textures::Create(name, w, count, std::move(px), true);
}

TextureId FromGrid(const char* name, const char* const* rows, int count) {
    if (TextureId id = Textures::Find(name)) return id;
    return BuildGrid(name, rows, count);
}

const char* const k_Cloud[] = {
    "..........######..........", "........##########........", "...#################......",
    "..###################.###.", ".#########################", "##########################",
    ".########################.",
};

const char* const k_Heart[] = {
    ".###...###.", "#####.#####", "###########", "###########", "###########",
    ".#########.", "..#######..", "...#####...", "....###....", ".....#.....",
};

}  // namespace

TextureId UIShapes::RoundedSquare() {
    if (TextureId id = Textures::Find("ui/round")) return id;
    const int n = k_RoundSize;
    std::vector<uint8_t> px = Blank(n, n);
    // Half the side as radius makes a full disc that reaches all four edges.
    float r = n * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            px[(static_cast<size_t>(y) * n + x) * 4 + 3] = DiscCoverage(x, y, r, r, r);
    return Textures::Create("ui/round", n, n, std::move(px));
}

TextureId UIShapes::Disc() {
    return RoundedSquare();
}

TextureId UIShapes::Gradient(glm::vec4 top, glm::vec4 bottom) {
    char name[64];
    auto b = [](float v) {
        // Rounds to the nearest byte, so 0.5 gives 128. Clamping keeps each channel to two hex
        // digits in the name, and colours that round alike share a texture.
        return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    std::snprintf(name, sizeof name, "ui/gradient/%02x%02x%02x%02x-%02x%02x%02x%02x", b(top.r),
                  b(top.g), b(top.b), b(top.a), b(bottom.r), b(bottom.g), b(bottom.b), b(bottom.a));
    if (TextureId id = Textures::Find(name)) return id;
    const int h = 256;
    std::vector<uint8_t> px(static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        // Taken at the row's middle: row 0 lies 1/512 of the way from top to bottom, row 255 lies
        // 511/512.
        glm::vec4 c = glm::mix(top, bottom, (y + 0.5f) / h);
        px[y * 4 + 0] = static_cast<uint8_t>(b(c.r));
        px[y * 4 + 1] = static_cast<uint8_t>(b(c.g));
        px[y * 4 + 2] = static_cast<uint8_t>(b(c.b));
        px[y * 4 + 3] = static_cast<uint8_t>(b(c.a));
    }
    return Textures::Create(name, 1, h, std::move(px));
}

namespace {
struct GridShape {
    const char* const* rows;
    int count;
};
std::unordered_map<std::string, GridShape>& Registered() {
    static std::unordered_map<std::string, GridShape> shapes;
    return shapes;
}
}  // namespace

// Keeps the pointer, not a copy, so the rows must stay alive while the name is in use. Registering
// a name again replaces its rows.
void UIShapes::RegisterGrid(const std::string& name, const char* const* rows, int count) {
    auto& shape = *Registered().insert_or_assign(name, GridShape{rows, count}).first;
    // Built now, not at its first draw (a power-up's icon in the middle of a run).
    BuildGrid(shape.first.c_str(), rows, count);
}

TextureId UIShapes::Named(const std::string& name) {
    if (name == "shape:round" || name == "shape:disc") return RoundedSquare();
    // Looked up before the built-in cloud and heart, so a registered grid can take those names,
    // but not round or disc.
    if (auto it = Registered().find(name); it != Registered().end())
        return FromGrid(it->first.c_str(), it->second.rows, it->second.count);
    if (name == "shape:cloud")
        return FromGrid("shape:cloud", k_Cloud, sizeof(k_Cloud) / sizeof(*k_Cloud));
    if (name == "shape:heart")
        return FromGrid("shape:heart", k_Heart, sizeof(k_Heart) / sizeof(*k_Heart));
    return 0;
}

}  // namespace qmx
