#pragma once
// A block of text in a rectangle: font, size (canvas units), colour, alignment, wrapping
// (`horizontalOverflow` Wrap) or one long line (Overflow), lines past the bottom dropped
// (`verticalOverflow` Truncate) or kept, and `bestFit`, which picks the largest size between
// `minSize` and `maxSize` at which the text fits. An optional drop shadow helps titles read
// over busy backgrounds. `ellipsis` ends a line that is still too wide for its box (after
// best fit) with "…" at a character boundary: one rule for names shown in any box. An outline
// (`outlineWidth` canvas units round every glyph) keeps light text readable over a sky of any
// brightness, clouds and haze included. `padding` (canvas units) keeps the glyphs that far from
// the rectangle's left and right sides: a label never touches its button's edge, however best
// fit grows it. Layout is cached until the text, the size or the rectangle change, and the
// placed glyphs with it (until the font's atlas moves them), so an unchanged text costs a copy
// of its quads a frame.
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"

namespace qmx {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* const names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
    static constexpr int count = 9;
};
template <>
struct EnumNames<HorizontalWrapMode> {
    static constexpr const char* const names[] = {"Wrap", "Overflow"};
    static constexpr int count = 2;
};
template <>
struct EnumNames<VerticalWrapMode> {
    static constexpr const char* const names[] = {"Truncate", "Overflow"};
    static constexpr int count = 2;
};

class Text : public Graphic {
    QMX_COMPONENT(Text)
    std::string text;
    std::string font = "regular";
    float fontSize = 32.0f;
    // Every text's size is multiplied by this (the player's "Bigger text"), as far as each still
    // fits its box; best-fit texts may grow up to maxSize times it.
    static inline float sizeScale = 1.0f;
    // No text is drawn smaller than this many window pixels (the UI sets it on a phone, where
    // smaller text cannot be read); a text that then no longer fits its box shows it.
    static inline float minPixelSize = 0.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;
    float minSize = 10.0f;
    float maxSize = 40.0f;
    float lineSpacing = 1.0f;
    bool ellipsis = false;
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0: no shadow
    glm::vec2 shadowOffset{2.0f, 2.0f};
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0: no outline
    float outlineWidth = 0.0f;
    float padding = 0.0f;

    Text() { raycastTarget = false; }

    static void DeclareSettings(Settings<Text>& s) {
        DeclareGraphic(s);
        s.Field("text", &Text::text)
            .Field("font", &Text::font)
            .Field("fontSize", &Text::fontSize)
            .Field("alignment", &Text::alignment)
            .Field("horizontalOverflow", &Text::horizontalOverflow)
            .Field("verticalOverflow", &Text::verticalOverflow)
            .Field("bestFit", &Text::bestFit)
            .Field("minSize", &Text::minSize)
            .Field("maxSize", &Text::maxSize)
            .Field("lineSpacing", &Text::lineSpacing)
            .Field("ellipsis", &Text::ellipsis)
            .Field("shadowColor", &Text::shadowColor)
            .Field("shadowOffset", &Text::shadowOffset)
            .Field("outlineColor", &Text::outlineColor)
            .Field("outlineWidth", &Text::outlineWidth)
            .Field("padding", &Text::padding);
    }

    void Draw(const UIDrawContext& ctx) override;

    // Lays the text out for a rectangle of window pixels at a canvas scale (cached).
    void Layout(const UIRect& rect, float scale);
    // Results of the last layout: lines kept, pixel size used, and the pixel bounds of the
    // glyph boxes (advance width by line height) placed in the rectangle.
    const std::vector<TextLine>& Lines() const { return m_Lines; }
    float PixelSize() const { return m_Px; }
    UIRect TextBounds() const { return m_Bounds; }
    // Width in pixels of the text (one line, at fontSize) for a canvas scale.
    float PreferredWidth(float scale);
    // What the last layout shows: the text, or its shortened form ending in "…".
    const std::string& ShownText() const { return m_Shown.empty() ? text : m_Shown; }

private:
    bool Fits(Font& f, float px, const UIRect& rect);
    struct Key {
        std::string text;
        glm::vec2 size{-1.0f};
        float scale = -1.0f, fontSize = 0, minSize = 0, maxSize = 0, lineSpacing = 0;
        bool bestFit = false;
        bool ellipsis = false;
        HorizontalWrapMode h{};
        VerticalWrapMode v{};
        std::string font;
        float sizeScale = 1.0f;
        float minPixelSize = 0.0f;
    };
    Key m_Key;
    void Shorten(Font& f, float px, float width);
    std::vector<TextLine> m_Lines;
    std::string m_Shown;  // the shortened text when `ellipsis` cut it; empty otherwise
    float m_Px = 0.0f;
    UIRect m_Bounds;
    glm::vec2 m_Origin{0.0f};  // top-left of the laid-out block, relative to the rect's min
    glm::vec2 m_Extent{0.0f};
    // The glyphs of every kept line, each relative to its line's pen start on the baseline;
    // line i's are [m_RunBegin[i], m_RunBegin[i + 1]). Built at the first draw after a layout.
    void PlaceGlyphs(Font& f);
    std::vector<Font::PlacedGlyph> m_Run;
    std::vector<uint32_t> m_RunBegin;
    const Font* m_RunFont = nullptr;
    uint32_t m_RunGeneration = 0;
    bool m_RunValid = false;
};

}  // namespace qmx
