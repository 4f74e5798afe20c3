/*
 * Loads TrueType fonts, measures and wraps UTF-8 text, and draws it as textured quads from an
 * atlas filled on demand. Metrics are cached in font units and scaled to the asked size, while
 * bitmaps are baked at a few fixed sizes and stretched to fit. Drawing first makes sure the atlas
 * image still exists, then fetches each glyph, which may bake it and grow or restart the atlas.
 * Measuring and drawing advance the pen by the same kerning and advances, so measured widths match
 * what is drawn.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Application.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/render/Overlay.h"
#include "platform/render/TrueTypeCheck.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace qmx {

// font.data points into the owning Font's m_Data, so the two must be replaced together.
struct Font::Info {
    stbtt_fontinfo font;
};

namespace {
// Must stay in ascending order, as BucketFor takes the first that fits, and below 256, as GetGlyph
// keeps the size in the low 8 bits of its key.
constexpr int k_Buckets[] = {12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};
constexpr int k_BucketCount = sizeof(k_Buckets) / sizeof(k_Buckets[0]);
constexpr int k_FirstAtlasSize = 1024;
constexpr int k_MaxAtlasSize = 2048;
// Empty texels between neighbours, so that filtered sampling at a glyph's edge does not pick up
// the next one.
constexpr int k_Padding = 1;
constexpr size_t k_MaxFontBytes = 32u << 20;
constexpr const char* k_SystemFontDir = "/usr/share/fonts/truetype/dejavu/";

struct FontFile {
    const char* name;
    const char* file;
};
constexpr FontFile k_Files[] = {{"regular", "DejaVuSans.ttf"}, {"bold", "DejaVuSans-Bold.ttf"}};

// Owns the fonts, built on first use. Pointers handed out by Font::Get die with ClearAll.
std::unordered_map<std::string, std::unique_ptr<Font>>& Fonts() {
    static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    return fonts;
}

bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t';
}
}  // namespace

// Decodes the code point at i and moves i past it. i must be below s.size(). At least one byte is
// consumed even for bad input, so loops over a text come to an end. The bytes E2 82 AC give 0x2,
// then 0x82, then 0x20AC, with i moved by 3.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte tells how many bytes follow; -1 is for a stray continuation byte or a lead
    // that UTF-8 does not have.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + k);
        // Only the lead byte is given up, so a good character after it survives: C3 41 yields
        // 0xFFFD and then 'A'.
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Characters below k_TableChars use flat tables instead of maps. -1 and k_Unknown mark entries not
// looked up yet.
Font::Font()
    : m_TableIndex(k_TableChars, -1),
      m_TableGlyphs(static_cast<size_t>(k_BucketCount) * k_TableChars),
      m_TableAdvance(k_TableChars, k_Unknown),
      m_TableKerning(static_cast<size_t>(k_TableChars) * k_TableChars, k_Unknown) {
    m_Coverage.reserve(128 * 128);
}

// Forgets the baked bitmaps but not the metrics, which do not depend on the atlas. The table keeps
// its storage and only drops its baked marks, and sizes become due for priming again. The new
// generation tells that uvs taken earlier are out of date.
void Font::ClearGlyphs() {
    m_Glyphs.clear();
    for (Glyph& g : m_TableGlyphs) g.baked = false;
    m_Baked = 0;
    m_PrimedBuckets = 0;
    ++m_AtlasGeneration;
}

// Defined here, where Info is a complete type and can be deleted.
Font::~Font() = default;

Font* Font::Get(const std::string& name) {
    auto& fonts = Fonts();
    auto it = fonts.find(name);
    if (it != fonts.end()) return it->second->IsLoaded() ? it->second.get() : nullptr;
    const char* file = nullptr;
    for (const FontFile& f : k_Files)
        if (name == f.name) file = f.file;
    if (!file) {
        // The recursion ends at once, because "regular" is in k_Files.
        if (name != "regular") return Get("regular");
        return nullptr;
    }
    auto font = std::make_unique<Font>();
    std::string content = Application::contentPath + "/fonts/" + file;
    // The game's own copy wins; the system directory is tried only when that one fails to load.
    if (!font->LoadFile(content) && !font->LoadFile(std::string(k_SystemFontDir) + file))
        Log::Error(std::string("No font file ") + file + " in the content or the system fonts");
    // Loading named the font after its path. The atlas name has to be settled before the first
    // draw, since EnsureAtlas compares the image's name with it.
    font->m_Name = name;
    font->m_AtlasName = "font/" + name;
    Font* raw = font.get();
    // Stored even when loading failed, so later calls do not read the files or log the error
    // again.
    fonts[name] = std::move(font);
    if (!raw->IsLoaded()) return name != "regular" ? Get("regular") : nullptr;
    return raw;
}

void Font::ClearAll() {
    Fonts().clear();
}

bool Font::LoadFile(const std::string& path) {
    std::string bytes;
    if (!ReadRegularFile(path, bytes, k_MaxFontBytes)) return false;
    return LoadMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), path);
}

// Replaces the font only after the bytes pass both checks; on failure the object keeps what it
// had. The table check comes first because stb_truetype does not check offsets against the size of
// the data.
bool Font::LoadMemory(std::vector<uint8_t> ttf, const std::string& name) {
    auto info = std::make_unique<Info>();
    std::string why;
    if (!CheckTrueType(ttf.data(), ttf.size(), why)) {
        Log::Error(name + ": not a usable TrueType font (" + why + ")");
        return false;
    }
    // Zeros past the end: where a 16-bit offset inside a checked table may still lead.
    ttf.resize(ttf.size() + k_FontGuardBytes, 0);
    if (!stbtt_InitFont(&info->font, ttf.data(), 0)) {
        Log::Error(name + ": not a TrueType font");
        return false;
    }
    m_Data = std::move(ttf);
    info->font.data = m_Data.data();  // the vector's buffer survived the move
    m_Info = std::move(info);
    m_Name = name;
    m_AtlasName = "font/" + name;
    stbtt_GetFontVMetrics(&m_Info->font, &m_Ascent, &m_Descent, &m_LineGap);
    // unitsPerEm from the head table (offset 18).
    const uint8_t* head =
        m_Data.data() + stbtt__find_table(m_Data.data(), m_Info->font.fontstart, "head");
    // A big-endian 16-bit value: the bytes 08 00 give 2048.
    m_UnitsPerEm = (head[18] << 8) | head[19];
    // Scale divides by this, so it must not be zero.
    if (m_UnitsPerEm <= 0) m_UnitsPerEm = 2048;
    // Glyph numbers and metrics belong to the former font data and would be wrong for the new one.
    m_GlyphIndex.clear();
    std::fill(m_TableIndex.begin(), m_TableIndex.end(), -1);
    std::fill(m_TableAdvance.begin(), m_TableAdvance.end(), k_Unknown);
    std::fill(m_TableKerning.begin(), m_TableKerning.end(), k_Unknown);
    ClearGlyphs();
    return true;
}

// Pixels per font unit, with px as the size of the em square. At 2048 units per em, 32 px gives
// 1/64, so an advance of 1024 units is 16 px.
float Font::Scale(float px) const {
    return px / static_cast<float>(m_UnitsPerEm);
}
float Font::Ascent(float px) const {
    return m_Ascent * Scale(px);
}
float Font::Descent(float px) const {
    return m_Descent * Scale(px);
}
// Descent is normally negative, below the baseline, so subtracting it adds its depth. Ascent 1900,
// descent -480 and no gap make 2380 units, about 37.2 px at size 32 with 2048 units per em.
float Font::LineHeight(float px) const {
    return (m_Ascent - m_Descent + m_LineGap) * Scale(px);
}

// Needs a loaded font; the public callers test m_Info first. A character the font lacks gives 0,
// and that answer is cached too.
int Font::GlyphIndex(uint32_t cp) const {
    if (cp < k_TableChars) {
        int& g = m_TableIndex[cp];
        if (g < 0) g = stbtt_FindGlyphIndex(&m_Info->font, static_cast<int>(cp));
        return g;
    }
    auto it = m_GlyphIndex.find(cp);
    if (it != m_GlyphIndex.end()) return it->second;
    int g = stbtt_FindGlyphIndex(&m_Info->font, static_cast<int>(cp));
    m_GlyphIndex.emplace(cp, g);
    return g;
}

// In font units, so one cached value serves every text size.
int Font::UnitsAdvance(uint32_t cp) const {
    if (cp < k_TableChars && m_TableAdvance[cp] != k_Unknown) return m_TableAdvance[cp];
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&m_Info->font, GlyphIndex(cp), &adv, &lsb);
    // A value that does not fit 16 bits, or equals the marker, is returned but not cached.
    if (cp < k_TableChars && adv > k_Unknown && adv <= INT16_MAX)
        m_TableAdvance[cp] = static_cast<int16_t>(adv);
    return adv;
}

int Font::UnitsKerning(uint32_t left, uint32_t right) const {
    const bool table = left < k_TableChars && right < k_TableChars;
    // The table is indexed by the ordered pair, so "AV" and "VA" have separate slots.
    int16_t* slot = table ? &m_TableKerning[left * k_TableChars + right] : nullptr;
    if (slot && *slot != k_Unknown) return *slot;
    int kern = stbtt_GetGlyphKernAdvance(&m_Info->font, GlyphIndex(left), GlyphIndex(right));
    if (slot && kern > k_Unknown && kern <= INT16_MAX) *slot = static_cast<int16_t>(kern);
    return kern;
}

float Font::Advance(uint32_t cp, float px) const {
    if (!m_Info) return 0.0f;
    return UnitsAdvance(cp) * Scale(px);
}

float Font::Kerning(uint32_t left, uint32_t right, float px) const {
    if (!m_Info) return 0.0f;
    return UnitsKerning(left, right) * Scale(px);
}

// Width of the first line only: it stops at a newline. Trailing spaces count, and prev 0 means
// there is no glyph yet to kern against.
float Font::MeasureWidth(std::string_view text, float px) const {
    if (!m_Info) return 0.0f;
    float w = 0.0f;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\n') break;
        if (prev) w += Kerning(prev, cp, px);
        w += Advance(cp, px);
        prev = cp;
    }
    return w;
}

// Splits text into lines given as byte ranges with widths. With glyphs 10 px wide, no kerning and
// maxWidth 35, "ab cd" reaches 30 after the space; 'c' would make 40, so bytes 0 to 2 become a
// line of 20 and the next starts at byte 3. A maxWidth of 0 or less breaks only at newlines, and
// empty text still gives one empty line.
void Font::Wrap(std::string_view text, float px, float maxWidth, std::vector<TextLine>& out) const {
    out.clear();
    if (!m_Info) return;
    const auto n = static_cast<uint32_t>(text.size());
    uint32_t lineBegin = 0;
    float width = 0.0f;
    uint32_t prev = 0;
    // The last place where the line may end (just before a run of spaces) and where the
    // next line would then begin.
    uint32_t breakEnd = 0, breakNext = 0;
    bool hasBreak = false;
    // Measures exactly the range given; leaving out spaces is up to the end the caller passes.
    auto trimmedWidth = [&](uint32_t b, uint32_t e) {
        return MeasureWidth(text.substr(b, e - b), px);
    };
    for (uint32_t i = 0; i < n;) {
        uint32_t at = i;
        size_t next = i;
        uint32_t cp = DecodeUtf8(text, next);
        i = static_cast<uint32_t>(next);
        if (cp == '\n') {
            out.push_back({lineBegin, at, trimmedWidth(lineBegin, at)});
            lineBegin = i;
            width = 0.0f;
            prev = 0;
            hasBreak = false;
            continue;
        }
        if (IsSpace(cp)) {
            // A break before the first space of a run; the next line skips the run.
            if (!hasBreak || breakNext != at) breakEnd = at;
            // Moves on with each space while breakEnd stays at the first: for spaces at bytes 2
            // and 3, breakEnd is 2 and breakNext ends at 4.
            breakNext = i;
            hasBreak = true;
            // Spaces add width but are not tested against maxWidth, so they can hang over the edge
            // without starting a line.
            width += (prev ? Kerning(prev, cp, px) : 0.0f) + Advance(cp, px);
            prev = cp;
            continue;
        }
        float w = (prev ? Kerning(prev, cp, px) : 0.0f) + Advance(cp, px);
        // The last condition lets a glyph wider than maxWidth have a line to itself; without it,
        // empty lines would be pushed.
        if (maxWidth > 0.0f && width + w > maxWidth && at > lineBegin) {
            if (hasBreak && breakEnd > lineBegin) {
                out.push_back({lineBegin, breakEnd, trimmedWidth(lineBegin, breakEnd)});
                lineBegin = breakNext;
            } else if (hasBreak && breakEnd == lineBegin) {
                // Only leading spaces before this word: drop them.
                lineBegin = breakNext;
            } else {
                // A word too long for the line is cut just before this glyph.
                out.push_back({lineBegin, at, trimmedWidth(lineBegin, at)});
                lineBegin = at;
            }
            hasBreak = false;
            // Re-measure what is carried over to the new line.
            width = trimmedWidth(lineBegin, at);
            prev = 0;
            // Finds the last character carried over, so that this glyph is kerned against its real
            // neighbour on the new line.
            if (lineBegin < at) {
                size_t k = lineBegin;
                while (k < at) prev = DecodeUtf8(text, k);
            }
            w = (prev ? Kerning(prev, cp, px) : 0.0f) + Advance(cp, px);
        }
        width += w;
        prev = cp;
    }
    // Trailing spaces do not count towards the last line's width.
    uint32_t end = n;
    while (end > lineBegin && IsSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    // The range keeps the trailing spaces and only the width leaves them out.
    out.push_back({lineBegin, n, trimmedWidth(lineBegin, end)});
}

// Takes the next size up, so bitmaps are shrunk rather than enlarged: 18 px uses 20, drawn at 0.9.
// Text above the largest size is stretched from it. The small tolerance keeps a size with rounding
// noise, such as 16.005, in its own bucket.
int Font::BucketFor(float px) {
    for (int b : k_Buckets)
        if (px <= b + 0.01f) return b;
    return k_Buckets[k_BucketCount - 1];
}

void Font::ResetAtlas(int size) {
    m_AtlasSize = size;
    // Glyphs are packed in rows from the top left, and the old positions mean nothing in a new
    // image.
    m_ShelfX = m_ShelfY = m_ShelfH = 0;
    ClearGlyphs();
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 0);
    // White everywhere; glyph coverage goes in alpha. The top-left texel stays opaque so
    // that solid quads could share the atlas.
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) pixels[(static_cast<size_t>(y) * size + x) * 4 + 3] = 255;
    // Starts the first row to the right of the opaque corner, so that no glyph overwrites it.
    m_ShelfX = 3;
    m_Texture = Textures::Create(m_AtlasName, size, size, std::move(pixels));
    // Glyphs are baked near the size they are drawn at: no mipmaps to remake per glyph.
    Textures::Get(m_Texture)->mipmaps = false;
}

// Call before fetching glyphs, since baking writes straight into the image. Width and name are
// compared as well as the handle, to notice when it now leads to some other image.
void Font::EnsureAtlas() {
    Image* img = m_Texture ? Textures::Get(m_Texture) : nullptr;
    if (!img || img->width != m_AtlasSize || img->name != m_AtlasName)
        ResetAtlas(k_FirstAtlasSize);  // the image store was cleared under us (tests)
}

// Places a rectangle on the current shelf, or on a new one below when the row is full: in a 1024
// atlas, a glyph 30 wide at x 1000 moves down by the tallest glyph of the row plus the padding. On
// false, x and y are not set, and the caller has to make room before trying again.
bool Font::Pack(int w, int h, int& x, int& y) {
    if (m_ShelfX + w + k_Padding > m_AtlasSize) {
        m_ShelfY += m_ShelfH + k_Padding;
        m_ShelfX = 0;
        m_ShelfH = 0;
    }
    if (m_ShelfY + h + k_Padding > m_AtlasSize || w + k_Padding > m_AtlasSize) return false;
    x = m_ShelfX;
    y = m_ShelfY;
    m_ShelfX += w + k_Padding;
    m_ShelfH = std::max(m_ShelfH, h);
    return true;
}

// Returns the glyph at this bucket size, baking it on first use, or null when it finds no room.
// Needs EnsureAtlas to have run.
const Font::Glyph* Font::GetGlyph(uint32_t cp, int bucket) {
    // Character and size in one number: 0x20AC at size 20 (0x14) is 0x20AC14.
    uint64_t key = (static_cast<uint64_t>(cp) << 8) | static_cast<uint64_t>(bucket);
    Glyph* slot = nullptr;
    if (cp < k_TableChars)
        for (int b = 0; b < k_BucketCount; ++b)
            if (k_Buckets[b] == bucket) slot = &m_TableGlyphs[b * k_TableChars + cp];
    if (slot) {
        if (slot->baked) return slot;
    } else if (auto it = m_Glyphs.find(key); it != m_Glyphs.end()) {
        return &it->second;
    }
    // The first glyph of a text size brings the printable ASCII of that size with it: a
    // score's next digit or a label's new letter is then in the atlas already, and a steady
    // frame has nothing to upload. Large sizes (titles) would fill the atlas: glyph by glyph.
    for (int b = 0; b < k_BucketCount; ++b)
        if (k_Buckets[b] == bucket && bucket <= k_PrimedMaxBucket && !m_Priming &&
            !(m_PrimedBuckets & (1u << b))) {
            // The size is marked and m_Priming set before the loop, because the loop calls this
            // method again and must not start another priming.
            m_PrimedBuckets |= 1u << b;
            m_Priming = true;
            for (uint32_t c = k_PrimedFirst; c <= k_PrimedLast; ++c)
                if (GlyphIndex(c) != 0) GetGlyph(c, bucket);  // not the missing-glyph box
            m_Priming = false;
            // The wanted character may have been baked by the loop just now; baking it twice would
            // waste atlas room.
            if (slot && slot->baked) return slot;
        }

    int glyph = GlyphIndex(cp);
    float scale = Scale(static_cast<float>(bucket));
    int x0, y0, x1, y1;
    // The box is relative to the pen on the baseline with y pointing down, so y0 is negative for
    // parts above the baseline.
    stbtt_GetGlyphBitmapBox(&m_Info->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
            static_cast<float>(y1), {0, 0, 0, 0},           x1 <= x0 || y1 <= y0};
    // A space has no bitmap and takes no atlas room, but is still stored as baked so that it is
    // not looked up again.
    if (!g.empty) {
        int w = x1 - x0, h = y1 - y0, px = 0, py = 0;
        if (!Pack(w, h, px, py)) {
            if (m_AtlasSize < k_MaxAtlasSize) {
                // Grow: keep the baked glyphs, their uvs shrink by half.
                Image* old = Textures::Get(m_Texture);
                int oldSize = m_AtlasSize, size = m_AtlasSize * 2;
                std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 0);
                for (size_t i = 0; i < pixels.size(); i += 4)
                    pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
                // Copied row by row, since a row in the new image is twice as long.
                for (int row = 0; row < oldSize; ++row)
                    std::copy_n(old->rgba.begin() + static_cast<long>(row) * oldSize * 4,
                                oldSize * 4, pixels.begin() + static_cast<long>(row) * size * 4);
                for (auto& [k, v] : m_Glyphs) v.uv *= 0.5f;
                // A glyph at texel 512 of 1024 has u 0.5, and at the same texel of 2048 it has
                // 0.25.
                for (Glyph& t : m_TableGlyphs) t.uv *= 0.5f;
                // Continue packing below the old square, in the new width.
                m_ShelfY = oldSize;
                m_ShelfX = 0;
                m_ShelfH = 0;
                m_AtlasSize = size;
                m_Texture = Textures::Create(m_AtlasName, size, size, std::move(pixels));
                Textures::Get(m_Texture)->mipmaps = false;
                // Sizes and positions are kept, but uvs copied out before this point no longer
                // fit.
                ++m_AtlasGeneration;
            } else {
                Log::Info("Font atlas of " + m_Name + " is full: rebaking");
                // At the largest size everything is dropped, and glyphs are baked again as they
                // are asked for.
                ResetAtlas(m_AtlasSize);
            }
            // Callers skip the quad of a null glyph but still advance the pen.
            if (!Pack(w, h, px, py)) return nullptr;
        }
        // Fetched only now, because making room may have created a new image.
        Image* img = Textures::Get(m_Texture);
        std::vector<uint8_t>& coverage = m_Coverage;  // kept: a new glyph allocates nothing
        coverage.resize(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&m_Info->font, coverage.data(), w, h, w, scale, scale, glyph);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                img->rgba[(static_cast<size_t>(py + row) * m_AtlasSize + px + col) * 4 + 3] =
                    coverage[static_cast<size_t>(row) * w + col];
        img->MarkRowsChanged(py, py + h);
        float inv = 1.0f / static_cast<float>(m_AtlasSize);
        g.uv = {px * inv, py * inv, (px + w) * inv, (py + h) * inv};
    }
    g.baked = true;
    ++m_Baked;
    if (slot) {
        *slot = g;
        return slot;
    }
    return &m_Glyphs.emplace(key, g).first->second;
}

// Appends quads relative to a pen starting at 0 on the baseline, without clearing out, and returns
// the pen's end. The uvs hold only for the current atlas generation.
float Font::Place(std::string_view text, float px, std::vector<PlacedGlyph>& out) {
    if (!m_Info || px <= 0.0f) return 0.0f;
    EnsureAtlas();
    int bucket = BucketFor(px);
    float k = px / static_cast<float>(bucket);
    float pen = 0.0f;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\n') break;
        if (prev) pen += Kerning(prev, cp, px);
        const Glyph* g = GetGlyph(cp, bucket);
        if (g && !g->empty)
            out.push_back({{pen + g->x0 * k, g->y0 * k}, {pen + g->x1 * k, g->y1 * k}, g->uv});
        // Uses the asked size and not the bucket, so spacing stays exact while the bitmaps are
        // scaled.
        pen += Advance(cp, px);
        prev = cp;
    }
    return pen;
}

// Fills the atlas ahead of drawing. Unlike Draw it goes on past newlines, so all lines of a text
// are covered.
void Font::Bake(std::string_view text, float px) {
    if (!m_Info || px <= 0.0f) return;
    EnsureAtlas();
    const int bucket = BucketFor(px);
    for (size_t i = 0; i < text.size();) GetGlyph(DecodeUtf8(text, i), bucket);
}

// Queues one quad per visible glyph and returns the x where the text ends, so another run can
// follow on; with no font or size, that is the starting x.
float Font::Draw(std::string_view text, glm::vec2 baseline, float px, glm::vec4 color) {
    if (!m_Info || px <= 0.0f) return baseline.x;
    EnsureAtlas();
    int bucket = BucketFor(px);
    float k = px / static_cast<float>(bucket);
    float pen = baseline.x;
    // A whole-pixel baseline keeps rows of texels from being blurred between two pixel rows at
    // unscaled sizes.
    float y = std::round(baseline.y);
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\n') break;
        if (prev) pen += Kerning(prev, cp, px);
        const Glyph* g = GetGlyph(cp, bucket);
        if (g && !g->empty) {
            OverlayQuad q;
            q.min = {pen + g->x0 * k, y + g->y0 * k};
            q.max = {pen + g->x1 * k, y + g->y1 * k};
            q.uv = g->uv;
            q.color = color;
            // Read after GetGlyph, which may have replaced the atlas texture.
            q.texture = m_Texture;
            q.clip = {0, 0, -1, -1};
            Overlay::Add(q);
        }
        pen += Advance(cp, px);
        prev = cp;
    }
    return pen;
}

}  // namespace qmx
