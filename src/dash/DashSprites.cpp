/*
 * Turns text recipes into textures when the app starts. The start hook calls LoadFolder, which
 * passes each parsed file to LoadRecipe; that builds a 256-entry colour table from the palette,
 * then paints each image's rows into an RGBA buffer and hands it to Textures::Create. An error
 * costs only the palette entry or image it is found in, though an image that uses a rejected
 * palette character fails as well.
 */
#include "dash/DashSprites.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"
#include "platform/host/AppHooks.h"
#include "platform/render/Texture.h"

namespace qmx::dash {
namespace {

// Checks every digit before converting, because std::stoi throws on "g0" and quietly reads "1g" as
// 1. Pairs start at 1, 3, 5 and 7: "#ff8000" gives 255, 128, 0 and, having no fourth pair, alpha
// 255.
bool ParseColour(const std::string& s, std::array<uint8_t, 4>& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    for (int c = 0; c < 4; ++c)
        out[c] = c < 3 || s.size() == 9
                     ? static_cast<uint8_t>(std::stoi(s.substr(1 + c * 2, 2), nullptr, 16))
                     : 255;
    return true;
}

}  // namespace

int DashSprites::LoadRecipe(const Json& recipe, const std::string& file) {
    if (!recipe.is_object() || !recipe.contains("images") || !recipe["images"].is_object()) {
        Log::Error(file + ": expected an object with \"palette\" and \"images\"");
        return 0;
    }
    std::array<std::array<uint8_t, 4>, 256> palette{};
    std::array<bool, 256> known{};
    // Known without a palette entry, so rows may use it freely. The paint loop skips it, so a
    // colour given to "." in a palette has no effect.
    known['.'] = true;  // clear
    if (recipe.contains("palette")) {
        for (auto& [key, value] : recipe["palette"].items()) {
            std::array<uint8_t, 4> c{};
            if (key.size() != 1 || !value.is_string() ||
                !ParseColour(value.get<std::string>(), c)) {
                Log::Error(file + ": palette entry \"" + key +
                           "\" must map one character to \"#rrggbb\"");
                continue;
            }
            auto k = static_cast<unsigned char>(key[0]);
            palette[k] = c;
            known[k] = true;
        }
    }
    int made = 0;
    for (auto& [name, rows] : recipe["images"].items()) {
        if (!rows.is_array() || rows.empty()) {
            Log::Error(file + ": image \"" + name + "\" must be a list of rows");
            continue;
        }
        size_t w = 0;
        // The longest row sets the width. Shorter rows are not an error: the buffer starts at
        // zero, so their missing pixels on the right stay clear.
        for (const Json& r : rows) w = std::max(w, r.is_string() ? r.get<std::string>().size() : 0);
        const size_t h = rows.size();
        std::vector<uint8_t> rgba(w * h * 4, 0);
        bool ok = w > 0;
        for (size_t y = 0; y < h && ok; ++y) {
            if (!rows[y].is_string()) {
                ok = false;
                break;
            }
            const std::string row = rows[y].get<std::string>();
            for (size_t x = 0; x < row.size(); ++x) {
                auto k = static_cast<unsigned char>(row[x]);
                if (!known[k]) {
                    Log::Error(file + ": image \"" + name + "\" row " + std::to_string(y) +
                               " uses '" + std::string(1, row[x]) + "', which the palette lacks");
                    ok = false;
                    break;
                }
                if (k == '.') continue;
                // Four bytes per pixel, row after row: in an image 16 wide, x 3 of row 2 is pixel
                // 35 and starts at byte 140.
                std::copy(palette[k].begin(), palette[k].end(), rgba.begin() + (y * w + x) * 4);
            }
        }
        // One unknown character or non-string row drops the whole image, so no half-painted
        // texture is created.
        if (!ok) continue;
        Textures::Create("dash/" + name, static_cast<int>(w), static_cast<int>(h), std::move(rgba),
                         true);
        ++made;
    }
    return made;
}

int DashSprites::LoadFolder(const std::string& directory) {
    std::error_code ec;
    // With the error code a missing folder returns 0 instead of throwing.
    if (!std::filesystem::is_directory(directory, ec)) return 0;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    // Directory iteration has no set order; sorting makes the files load in the same order on each
    // start, which matters if two of them name the same image.
    std::sort(files.begin(), files.end());
    int made = 0;
    for (const std::string& f : files)
        if (auto json = LoadJsonFile(f)) made += LoadRecipe(*json, f);
    return made;
}

namespace {
const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddStartHook([](Engine&, const AppOptions& options) {
        DashSprites::LoadFolder(options.contentDir + "/dash/sprites");
    });
});
}  // namespace

}  // namespace qmx::dash
