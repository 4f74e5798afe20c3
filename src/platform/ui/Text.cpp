/*
 * Turns a string into lines at a pixel size chosen for its box, then into glyph quads for the
 * overlay. Drawing runs in stages: Draw insets the box, Layout settles the size, lines and bounds,
 * PlaceGlyphs turns the lines into a run of glyphs, and the quads are emitted line by line. Layout
 * and the glyph run are both cached, and a new layout invalidates the run. Glyphs are stored
 * relative to a pen position, so text that only moves reuses both caches.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Overlay.h"

namespace qmx {
namespace {
// Anchors are numbered row by row, three to a row: value 5 is column 2 (right), row 1 (middle).
int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}
}  // namespace

// Wraps into m_Lines as scratch space, so the caller has to wrap again at the size it settles on.
// The half pixel of slack keeps rounding from rejecting a text that just fits.
bool Text::Fits(Font& f, float px, const UIRect& rect) {
    glm::vec2 size = rect.Size();
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    f.Wrap(text, px, wrap ? size.x : 0.0f, m_Lines);
    float lh = f.LineHeight(px) * lineSpacing;
    // The first line takes a plain line height and only the later ones the spaced step: three
    // lines of 20 px at spacing 1.5 need 20 + 2 * 30 = 80.
    float height = f.LineHeight(px) + lh * static_cast<float>(m_Lines.size() - 1);
    if (height > size.y + 0.5f) return false;
    for (const TextLine& l : m_Lines)
        if (l.width > size.x + 0.5f) return false;
    return true;
}

void Text::Layout(const UIRect& rect, float scale) {
    glm::vec2 size = rect.Size();
    // The box's position is not part of the key: when it alone changes, the lines stay and the
    // bounds are rebuilt from the stored origin and extent.
    if (m_Key.text == text && m_Key.size == size && m_Key.scale == scale &&
        m_Key.fontSize == fontSize && m_Key.bestFit == bestFit && m_Key.minSize == minSize &&
        m_Key.maxSize == maxSize && m_Key.lineSpacing == lineSpacing &&
        m_Key.h == horizontalOverflow && m_Key.v == verticalOverflow && m_Key.font == font &&
        m_Key.sizeScale == sizeScale && m_Key.ellipsis == ellipsis &&
        m_Key.minPixelSize == minPixelSize) {
        m_Bounds.min = rect.min + m_Origin;
        m_Bounds.max = m_Bounds.min + m_Extent;
        return;
    }
    m_RunValid = false;
    m_Key = {text,        size,        scale,    fontSize,           minSize,          maxSize,
             lineSpacing, bestFit,     ellipsis, horizontalOverflow, verticalOverflow, font,
             sizeScale,   minPixelSize};
    m_Shown.clear();
    m_Lines.clear();
    m_Bounds = {rect.min, rect.min};
    m_Origin = m_Extent = glm::vec2(0.0f);
    Font* f = Font::Get(font);
    if (!f) return;

    // The floor is for text laid out small, not for one scaled down on its way in or out.
    float px = fontSize * scale;
    // With a minimum of 12, a size of 8 px is raised to 12, while 5 px, under half the minimum,
    // stays 5.
    if (px >= 0.5f * minPixelSize) px = std::max(px, minPixelSize);
    if (!bestFit && sizeScale > 1.0f) {
        // Bigger text: as much of the extra size as still fits its box, never less than asked.
        float want = px * sizeScale;
        // Steps down one canvas unit at a time, but at least half a pixel so that a tiny scale
        // still ends the loop. From 20 px at sizeScale 1.5 and scale 1 it tries 30, 29, 28 and so
        // on; 20 is accepted untested.
        while (want > px && !Fits(*f, want, rect))
            want = std::max(px, want - std::max(scale, 0.5f));
        px = want;
    }
    if (bestFit) {
        // Largest whole canvas-unit size that fits, by bisection.
        const float floor = scale > 0.0f && fontSize * scale >= 0.5f * minPixelSize
                                ? std::ceil(minPixelSize / scale)
                                : 0.0f;
        // The minimum is rounded up in canvas units so the result does not drop below it in
        // pixels: 12 px at scale 0.7 gives 18 units, or 12.6 px.
        int lo = static_cast<int>(std::floor(std::max({1.0f, minSize, floor})));
        int hi = static_cast<int>(
            std::floor(std::max({minSize, floor, maxSize * std::max(1.0f, sizeScale)})));
        // Stands when no size fits, so the text may then still exceed its box.
        int best = lo;
        // Between 10 and 20 with 16 the largest that fits: 15 fits, 18 does not, 16 fits, 17 does
        // not, and best stays 16.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (Fits(*f, mid * scale, rect)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        px = best * scale;
    }
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    // The trials above leave m_Lines at the last size tried, not necessarily the chosen one.
    f->Wrap(text, px, wrap ? size.x : 0.0f, m_Lines);
    if (ellipsis && m_Lines.size() == 1 && m_Lines[0].width > size.x + 0.5f)
        Shorten(*f, px, size.x);
    m_Px = px;
    float lineH = f->LineHeight(px);
    float step = lineH * lineSpacing;
    // The first line is kept even in a box too low for it. With line height and step 20 in a box
    // 50 high, two lines (40) stay and a third (60) goes.
    if (verticalOverflow == VerticalWrapMode::Truncate && m_Lines.size() > 1) {
        size_t keep = 1;
        while (keep < m_Lines.size() && lineH + step * static_cast<float>(keep) <= size.y + 0.5f)
            ++keep;
        m_Lines.resize(keep);
    }
    float height = lineH + step * static_cast<float>(m_Lines.size() - 1);
    float width = 0.0f;
    for (const TextLine& l : m_Lines) width = std::max(width, l.width);
    // Text taller than its box gets a negative offset when centred, so it sticks out equally above
    // and below.
    float y = Row(alignment) == 0   ? 0.0f
              : Row(alignment) == 1 ? (size.y - height) * 0.5f
                                    : size.y - height;
    float x = Column(alignment) == 0   ? 0.0f
              : Column(alignment) == 1 ? (size.x - width) * 0.5f
                                       : size.x - width;
    m_Origin = {x, y};
    m_Bounds.min = rect.min + m_Origin;
    m_Extent = {width, height};
    m_Bounds.max = m_Bounds.min + m_Extent;
}

// The longest start of the text that fits `width` with "…" after it (whole UTF-8 characters).
void Text::Shorten(Font& f, float px, float width) {
    static const std::string k_Dots = "\xE2\x80\xA6";
    size_t cut = text.size();
    while (cut > 0) {
        // Skips back over UTF-8 continuation bytes, so the cut falls on the first byte of a
        // character.
        do --cut;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80);
        m_Shown = text.substr(0, cut);
        while (!m_Shown.empty() && m_Shown.back() == ' ') m_Shown.pop_back();
        m_Shown += k_Dots;
        if (f.MeasureWidth(m_Shown, px) <= width + 0.5f) break;
    }
    if (cut == 0) m_Shown = k_Dots;
    // The line offsets now index m_Shown instead of the full text.
    f.Wrap(m_Shown, px, 0.0f, m_Lines);
}

// Measures at the plain font size, without the pixel minimum, sizeScale or best fit, so the drawn
// width can differ.
float Text::PreferredWidth(float scale) {
    Font* f = Font::Get(font);
    return f ? f->MeasureWidth(text, fontSize * scale) : 0.0f;
}

void Text::PlaceGlyphs(Font& f) {
    // Placing may bake glyphs that grow the atlas, which moves the uvs of those placed
    // before: place again until a pass leaves the atlas as it found it.
    for (int pass = 0; pass < 3; ++pass) {
        uint32_t generation = f.AtlasGeneration();
        m_Run.clear();
        m_RunBegin.clear();
        const std::string& shown = ShownText();
        // Room to spare: a counter that gains a digit places again without asking the heap.
        if (m_Run.capacity() < shown.size()) m_Run.reserve(shown.size() + 16);
        if (m_RunBegin.capacity() <= m_Lines.size()) m_RunBegin.reserve(m_Lines.size() + 4);
        for (const TextLine& l : m_Lines) {
            m_RunBegin.push_back(static_cast<uint32_t>(m_Run.size()));
            f.Place(std::string_view(shown.data() + l.begin, l.end - l.begin), m_Px, m_Run);
        }
        // The closing entry gives the last line an end too: lines of 5 and 3 glyphs yield 0, 5, 8.
        m_RunBegin.push_back(static_cast<uint32_t>(m_Run.size()));
        m_RunGeneration = f.AtlasGeneration();
        if (m_RunGeneration == generation) break;
    }
    m_RunFont = &f;
    m_RunValid = true;
}

void Text::Draw(const UIDrawContext& ctx) {
    // The inset is capped at half the width, so large padding cannot make the edges cross.
    UIRect r = ctx.rect;
    const float inset = std::min(padding * ctx.scale, r.Size().x * 0.5f);
    r.min.x += inset;
    r.max.x -= inset;
    Layout(r, ctx.scale);
    Font* f = Font::Get(font);
    glm::vec4 c = DrawColor(ctx);
    // Comes after Layout, so the bounds are up to date even for fully transparent text.
    if (!f || m_Lines.empty() || c.a <= 0.0f) return;
    float lineH = f->LineHeight(m_Px);
    float step = lineH * lineSpacing;
    float ascent = f->Ascent(m_Px);
    // Half of the line gap above the first line keeps the glyphs centred in their box.
    float top = m_Bounds.min.y + (lineH - (f->Ascent(m_Px) - f->Descent(m_Px))) * 0.5f;
    // Shadow and outline take the text's alpha as a factor, so they fade with it.
    glm::vec4 shadow = shadowColor * glm::vec4(1, 1, 1, c.a);
    glm::vec2 shadowPx = shadowOffset * ctx.scale;
    glm::vec4 outline = outlineColor * glm::vec4(1, 1, 1, c.a);
    // The glyphs drawn round the text in eight directions: a ring of the outline's width.
    const float ring = outlineWidth * ctx.scale, diagonal = ring * 0.70710678f;
    const glm::vec2 around[8] = {{ring, 0},
                                 {-ring, 0},
                                 {0, ring},
                                 {0, -ring},
                                 {diagonal, diagonal},
                                 {-diagonal, diagonal},
                                 {diagonal, -diagonal},
                                 {-diagonal, -diagonal}};
    const bool outlined = outline.a > 0.0f && ring > 0.0f;
    f->EnsureAtlas();
    if (!m_RunValid || m_RunFont != f || m_RunGeneration != f->AtlasGeneration()) PlaceGlyphs(*f);
    // Read after placing, which can grow the atlas.
    const TextureId atlas = f->Atlas();
    auto emit = [&](size_t line, glm::vec2 pen, glm::vec4 color) {
        // Only the baseline is rounded to a whole pixel; x keeps its fraction.
        const float y = std::round(pen.y);
        OverlayQuad q;
        q.color = color;
        q.texture = atlas;
        q.clip = {0, 0, -1, -1};
        for (uint32_t g = m_RunBegin[line]; g < m_RunBegin[line + 1]; ++g) {
            const Font::PlacedGlyph& p = m_Run[g];
            q.min = {pen.x + p.min.x, y + p.min.y};
            q.max = {pen.x + p.max.x, y + p.max.y};
            q.uv = p.uv;
            Overlay::Add(q);
        }
    };
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        const TextLine& l = m_Lines[i];
        // Each line is aligned by its own width, whereas the bounds use the widest line.
        int col = Column(alignment);
        float x = col == 0   ? r.min.x
                  : col == 1 ? r.min.x + (r.Size().x - l.width) * 0.5f
                             : r.max.x - l.width;
        float y = top + ascent + step * static_cast<float>(i);
        if (shadow.a > 0.0f) emit(i, {x + shadowPx.x, y + shadowPx.y}, shadow);
        if (outlined)
            for (const glm::vec2& d : around) emit(i, {x + d.x, y + d.y}, outline);
        emit(i, {x, y}, c);
    }
}

}  // namespace qmx
