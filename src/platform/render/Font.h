#pragma once
// TrueType text on the CPU: metrics, measurement, line wrapping and glyph quads for the overlay.
// Glyphs are baked on first use into one atlas image per font (a `Textures` image, white with
// coverage in alpha) at a few size buckets; any pixel size draws from the nearest larger bucket.
// The atlas grows when full and is rebaked from scratch past its largest size. No GL here: the
// back ends upload the atlas like any other image, and headless runs lay text out the same way.
//
// Latin-1 characters (nearly all text) have fixed tables made with the font, so a character met
// for the first time in the middle of a run does not ask the heap; others go in maps. The first
// glyph of a text size up to 48 px bakes all of printable ASCII at that size, so that text that
// changes (a score, a timer) adds nothing to the atlas later.
// Sizes are em sizes in pixels (a 32 px font has an em square of 32 pixels).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

namespace qmx {

// One laid-out line: bytes [begin, end) of the text and its width in pixels.
struct TextLine {
    uint32_t begin = 0;
    uint32_t end = 0;
    float width = 0.0f;
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The named font ("regular", "bold"), loaded on first use from the content folder
    // (fonts/DejaVuSans.ttf, fonts/DejaVuSans-Bold.ttf) or, failing that, from the system's
    // DejaVu folder. Unknown names and unreadable files give "regular"; nullptr only when no
    // font can be read at all.
    static Font* Get(const std::string& name = "regular");
    // Forgets every font (tests).
    static void ClearAll();

    bool LoadFile(const std::string& path);
    bool LoadMemory(std::vector<uint8_t> ttf, const std::string& name);
    bool IsLoaded() const { return m_Info != nullptr; }
    const std::string& Name() const { return m_Name; }

    // --- metrics at an em size of px pixels
    float Scale(float px) const;  // font units to pixels
    float Ascent(float px) const;
    float Descent(float px) const;  // negative: below the baseline
    float LineHeight(float px) const;
    float Advance(uint32_t codepoint, float px) const;
    float Kerning(uint32_t left, uint32_t right, float px) const;

    // Width of one line of text (stops at the first newline).
    float MeasureWidth(std::string_view utf8, float px) const;
    // Breaks text into lines no wider than maxWidth (<= 0: only at newlines). Breaks after
    // spaces; a word wider than the line is broken between characters. Reuses `out`.
    void Wrap(std::string_view utf8, float px, float maxWidth, std::vector<TextLine>& out) const;

    // Emits one quad per visible glyph of one line; `baseline` is the pen's start on the
    // baseline, in overlay pixels. Returns the pen's x after the last glyph.
    float Draw(std::string_view utf8, glm::vec2 baseline, float px, glm::vec4 color);

    // One visible glyph of a laid-out line, relative to the pen's start on the baseline.
    struct PlacedGlyph {
        glm::vec2 min, max;
        glm::vec4 uv;
    };
    // Appends the glyphs of one line (baked now if new) to `out`, as Draw would place them
    // with its pen at 0; returns the pen's x after the last glyph. The uvs hold until
    // AtlasGeneration() changes (the atlas grew, was rebaked or was cleared under us).
    float Place(std::string_view utf8, float px, std::vector<PlacedGlyph>& out);
    uint32_t AtlasGeneration() const { return m_AtlasGeneration; }
    // Bakes the glyphs of one line at px now (a text that will be drawn later, mid-run).
    void Bake(std::string_view utf8, float px);
    // Makes the atlas again when the image store was cleared under it (tests): a cleared
    // store bumps AtlasGeneration(). Glyph lookups assume it is there; Draw and Place check.
    void EnsureAtlas();

    // The atlas image (0 until the first glyph is baked).
    TextureId Atlas() const { return m_Texture; }
    int AtlasSize() const { return m_AtlasSize; }
    size_t BakedGlyphCount() const { return m_Baked; }
    static int BucketFor(float px);  // bake size used for px

private:
    struct Glyph {
        float x0, y0, x1, y1;  // offsets from the pen at the bake size, pixels
        glm::vec4 uv;
        bool empty;
        bool baked = false;
    };
    const Glyph* GetGlyph(uint32_t codepoint, int bucket);

    bool Pack(int w, int h, int& x, int& y);
    void ResetAtlas(int size);
    int GlyphIndex(uint32_t codepoint) const;

    std::string m_Name;
    std::vector<uint8_t> m_Data;
    struct Info;
    std::unique_ptr<Info> m_Info;
    int m_Ascent = 0, m_Descent = 0, m_LineGap = 0, m_UnitsPerEm = 2048;
    static constexpr uint32_t k_TableChars = 256;
    mutable std::vector<int> m_TableIndex;  // glyph index by character, -1: not looked up
    std::vector<Glyph> m_TableGlyphs;       // by size bucket, then character
    mutable std::unordered_map<uint32_t, int> m_GlyphIndex;
    // Advances and kerning of Latin-1 characters in font units, asked of the font once each
    // (k_Unknown until then); a size only scales them. Other characters ask the font.
    static constexpr int16_t k_Unknown = INT16_MIN;
    mutable std::vector<int16_t> m_TableAdvance;  // by character
    mutable std::vector<int16_t> m_TableKerning;  // by left * k_TableChars + right
    int UnitsAdvance(uint32_t codepoint) const;
    int UnitsKerning(uint32_t left, uint32_t right) const;
    std::string m_AtlasName;  // "font/" + name, the atlas image's name
    uint32_t m_AtlasGeneration = 0;
    std::unordered_map<uint64_t, Glyph> m_Glyphs;
    size_t m_Baked = 0;
    // Sizes up to this bake the printable ASCII (k_PrimedFirst..k_PrimedLast) at their first use.
    static constexpr int k_PrimedMaxBucket = 48;
    static constexpr uint32_t k_PrimedFirst = 0x20, k_PrimedLast = 0x7E;
    uint32_t m_PrimedBuckets = 0;  // bit per size bucket
    bool m_Priming = false;
    void ClearGlyphs();
    std::vector<uint8_t> m_Coverage;  // one glyph's coverage while it is baked
    TextureId m_Texture = 0;
    int m_AtlasSize = 0;
    int m_ShelfX = 0, m_ShelfY = 0, m_ShelfH = 0;
};

// Decodes one UTF-8 code point at text[i] and advances i (bad bytes read as U+FFFD).
uint32_t DecodeUtf8(std::string_view text, size_t& i);

}  // namespace qmx
