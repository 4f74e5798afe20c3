/*
 * Keeps decoded images in one process-wide store, found by name or by id, and works out how much
 * of an image a back end has to upload. Load checks a PNG's header and stated size before
 * decoding, then hands the pixels to Create, which adds an image or replaces the one of that name.
 * Create's replacement and MarkRowsChanged both raise the image's version, which PlanTextureUpdate
 * compares with the version the back end holds.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/core/Application.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb_image.h>

namespace qmx {

void Image::MarkRowsChanged(int y0, int y1) {
    y0 = std::max(0, y0);
    y1 = std::min(height, y1);
    if (y1 <= y0) return;
    // Marks join into one span until the version is raised elsewhere. From version 5, marking rows
    // 10 to 20 sets rowsFrom 5 and version 6; marking 30 to 40 next widens the span to 10 to 40 at
    // version 7. A back end holding 5 or 6 then needs just that span, while one holding 4 missed
    // earlier changes and takes the whole image.
    if (rowsFrom == 0 || rowsVersion != version) {
        rowsFrom = version;  // counted from what a back end may hold now
        rowsTop = y0;
        rowsBottom = y1;
    } else {
        rowsTop = std::min(rowsTop, y0);
        rowsBottom = std::max(rowsBottom, y1);
    }
    ++version;
    rowsVersion = version;
}

TextureUpdate PlanTextureUpdate(const Image& image, bool exists, uint32_t held) {
    if (!exists) return {TextureUpdate::Kind::Whole, 0, image.height};
    if (held == image.version) return {};
    if (image.rowsFrom != 0 && image.rowsVersion == image.version && held >= image.rowsFrom &&
        held < image.version && image.rowsBottom > image.rowsTop)
        return {TextureUpdate::Kind::Rows, image.rowsTop, image.rowsBottom};
    return {TextureUpdate::Kind::Whole, 0, image.height};
}
namespace {
struct Store {
    // Held by pointer so that an Image keeps its address when the vector grows; ids start at 1,
    // which leaves 0 for no texture.
    std::vector<std::unique_ptr<Image>> images = {};  // index = id - 1
    std::unordered_map<std::string, TextureId> byName;
};
Store& S() {
    static Store s;
    return s;
}
}  // namespace

TextureId Textures::Create(const std::string& name, int width, int height,
                           std::vector<uint8_t> rgba, bool nearest) {
    Store& s = S();
    auto it = s.byName.find(name);
    Image* img;
    TextureId id;
    if (it != s.byName.end()) {
        id = it->second;
        img = s.images[id - 1].get();
        // The id stays valid for its holders, and the version now differs from rowsVersion, so an
        // older copy is replaced whole instead of by rows.
        img->version++;
    } else {
        s.images.push_back(std::make_unique<Image>());
        id = static_cast<TextureId>(s.images.size());
        img = s.images.back().get();
        s.byName[name] = id;
    }
    img->name = name;
    img->width = width;
    img->height = height;
    img->rgba = std::move(rgba);
    img->nearest = nearest;
    return id;
}

namespace {
// Width and height as the PNG header (the IHDR chunk, always first) states them, before any
// pixel is decoded; false when the bytes do not start as a PNG does.
bool PngSize(const std::string& bytes, uint32_t& width, uint32_t& height) {
    static const unsigned char k_Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature takes 8 bytes and the chunk length 4, so the chunk name sits at 12, width at
    // 16 and height at 20, which makes 24 bytes the least that can be read.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), k_Signature, 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // Big-endian: bytes 0, 0, 1, 0 give 256. The cast keeps bytes of 0x80 and up from being
        // sign-extended.
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    width = be32(16);
    height = be32(20);
    return true;
}
}  // namespace

TextureId Textures::Load(const std::string& path, bool nearest) {
    // A stored name returns at once, with the filtering it was created with. Failures are not
    // stored, so a bad path is read and logged again on the next call.
    if (TextureId id = Find(path)) return id;
    std::string full =
        (!path.empty() && path[0] == '/') ? path : Application::contentPath + "/" + path;
    std::string bytes, why;
    if (!ReadRegularFile(full, bytes, k_MaxImageFileBytes, &why)) {
        Log::Error(full + ": cannot be read as a PNG image (it " + why + ")");
        return 0;
    }
    uint32_t claimedW = 0, claimedH = 0;
    if (!PngSize(bytes, claimedW, claimedH)) {
        Log::Error(full + ": cannot be read as a PNG image (no PNG header)");
        return 0;
    }
    constexpr auto side = static_cast<uint32_t>(k_MaxImageSide);
    // Tested on the header's claim, so that a small file stating a huge size is refused before the
    // decoder allocates its pixels.
    if (claimedW == 0 || claimedH == 0 || claimedW > side || claimedH > side) {
        Log::Error(full + ": the image is " + std::to_string(claimedW) + "x" +
                   std::to_string(claimedH) + " pixels, more than " +
                   std::to_string(k_MaxImageSide) + " a side: not loaded");
        return 0;
    }
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!pixels) {
        Log::Error(full + ": cannot be read as a PNG image");
        return 0;
    }
    std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return Create(path, w, h, std::move(rgba), nearest);
}

TextureId Textures::Find(const std::string& name) {
    auto it = S().byName.find(name);
    return it == S().byName.end() ? 0 : it->second;
}

Image* Textures::Get(TextureId id) {
    Store& s = S();
    if (id == 0 || id > s.images.size()) return nullptr;
    return s.images[id - 1].get();
}

size_t Textures::Count() {
    return S().images.size();
}

// Pointers from Get dangle after this, and new ids start from 1 again.
void Textures::Clear() {
    S().images.clear();
    S().byName.clear();
}

}  // namespace qmx
