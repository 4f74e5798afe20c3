/*
 * Checks text from font bytes to drawn quads: metrics and wrapping, glyphs baked into an atlas
 * image, UTF-8 decoding, and the refusal of font data that can't be used. The fixture tests share
 * static state, namely the font cache, the image store and the overlay's quad list, so set-up
 * clears all three before each test. Drawing is checked from outside: Draw appends quads to the
 * overlay, each quad names the atlas texture and a uv cell, and the test reads those pixels back
 * from the image store. The later tests go round the cache, loading bytes into their own Font
 * objects and capturing the log to see why a load failed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Overlay.h"

namespace qmx::test {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        Textures::Clear();
        Font::ClearAll();
        // Fetched after ClearAll, so each test begins with nothing baked; the glyph counts and the
        // 1024 starting atlas below rely on that.
        font = Font::Get("regular");
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use the
        // pointer without checking it again.
        ASSERT_NE(font, nullptr) << "DejaVu Sans must load from the content or the system fonts";
        Overlay::Clear();
    }
    void TearDown() override { Overlay::Clear(); }
    Font* font = nullptr;
};

TEST_F(FontTest, MetricsScaleWithSize) {
    EXPECT_GT(font->Ascent(32), 0.0f);
    EXPECT_LT(font->Descent(32), 0.0f);
    // Descent is negative, so subtracting it adds the part below the baseline; the 0.01 leaves
    // room for rounding when the font has no extra line gap.
    EXPECT_GT(font->LineHeight(32), font->Ascent(32) - font->Descent(32) - 0.01f);
    EXPECT_NEAR(font->LineHeight(64), 2.0f * font->LineHeight(32), 1e-3f);
    // 48 / 32 = 1.5: widths follow the requested size exactly, even though glyphs are baked only
    // at bucket sizes.
    EXPECT_NEAR(font->MeasureWidth("Hello", 48), 1.5f * font->MeasureWidth("Hello", 32), 1e-3f);
    // DejaVu Sans: about 0.6 em for a lower-case letter.
    float a = font->Advance('a', 100);
    EXPECT_GT(a, 40.0f);
    EXPECT_LT(a, 80.0f);
    // Kerning pulls A and V together.
    EXPECT_LT(font->Kerning('A', 'V', 100), 0.0f);
    // Kerning is negative here, so the pair measures narrower than its two advances; a measure
    // that left kerning out would fail.
    EXPECT_NEAR(font->MeasureWidth("AV", 100),
                font->Advance('A', 100) + font->Advance('V', 100) + font->Kerning('A', 'V', 100),
                1e-3f);
    // Measurement stops at a newline.
    EXPECT_FLOAT_EQ(font->MeasureWidth("ab\ncdef", 20), font->MeasureWidth("ab", 20));
}

TEST_F(FontTest, WrapBreaksAtSpacesWithinTheWidth) {
    const std::string text = "Swipe up and down to change lanes and dodge those darn Cacti.";
    std::vector<TextLine> lines;
    // The limit is the width of the expected first line plus one pixel of slack, so the first
    // break is known in advance whatever the font's exact metrics.
    float max = font->MeasureWidth("Swipe up and down", 20) + 1.0f;
    font->Wrap(text, 20, max, lines);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const TextLine& l : lines) {
        // A TextLine holds byte offsets into the source text, with end exclusive, not a copy of
        // the characters.
        std::string s = text.substr(l.begin, l.end - l.begin);
        EXPECT_LE(l.width, max) << s;
        EXPECT_NE(s.front(), ' ') << "a line never starts with the space it broke at";
        EXPECT_NE(s.back(), ' ');
        EXPECT_NEAR(l.width, font->MeasureWidth(s, 20), 1e-3f);
        // One space goes back between lines. This rebuilds the text exactly because its words are
        // one space apart and each break drops just that space.
        joined += (joined.empty() ? "" : " ") + s;
    }
    EXPECT_EQ(joined, text) << "only the breaking spaces are dropped";
    EXPECT_EQ(text.substr(lines[0].begin, lines[0].end - lines[0].begin), "Swipe up and down");
}

TEST_F(FontTest, WrapCases) {
    struct Case {
        const char* text;
        float widthInEm;  // of the 20 px font; 0: no wrapping
        std::vector<std::string> lines;
    };
    // Empty text still gives one empty line, and a newline at the end opens a last empty one, so
    // "one\ntwo\n" gives three. Spaces inside a line that isn't broken stay as they are, even
    // doubled.
    const Case cases[] = {
        {"", 5, {""}},
        {"one\ntwo\n", 0, {"one", "two", ""}},
        {"short", 20, {"short"}},
        // A word wider than the line breaks between characters.
        {"WWWWWWWWWW", 3, {"WWW", "WWW", "WWW", "W"}},
        {"a  b", 0, {"a  b"}},
    };
    for (const Case& c : cases) {
        std::vector<TextLine> lines;
        std::string text = c.text;
        // One unit of width is a third of "WWW", and the half pixel keeps rounding from pushing
        // out a letter that just fits. Three units therefore hold three letters, and ten split as
        // 3, 3, 3 and 1. A width of 0 leaves newlines as the only breaks.
        font->Wrap(text, 20,
                   c.widthInEm > 0 ? font->MeasureWidth("WWW", 20) / 3.0f * c.widthInEm + 0.5f : 0,
                   lines);
        std::vector<std::string> got;
        for (const TextLine& l : lines) got.push_back(text.substr(l.begin, l.end - l.begin));
        EXPECT_EQ(got, c.lines) << "text: " << c.text;
    }
}

TEST_F(FontTest, DrawEmitsOneQuadPerVisibleGlyphIntoTheAtlas) {
    float end = font->Draw("Hi there", {10, 50}, 24, {1, 0, 0, 1});
    const auto& quads = Overlay::Quads();
    ASSERT_EQ(quads.size(), 7u);  // the space draws nothing
    // Draw returns the pen's x after the last glyph, so taking off the starting x of 10 leaves the
    // width, which must agree with what measuring says.
    EXPECT_NEAR(end - 10.0f, font->MeasureWidth("Hi there", 24), 1e-3f);
    Image* atlas = Textures::Get(font->Atlas());
    ASSERT_NE(atlas, nullptr);
    for (const OverlayQuad& q : quads) {
        EXPECT_EQ(q.texture, font->Atlas());
        EXPECT_EQ(q.color, glm::vec4(1, 0, 0, 1));
        EXPECT_LT(q.min.y, 50.0f);  // glyphs stand on the baseline
        EXPECT_GT(q.max.x, q.min.x);
        // The glyph's cell in the atlas has ink.
        int x0 = static_cast<int>(q.uv.x * atlas->width),
            x1 = static_cast<int>(q.uv.z * atlas->width);
        // The uv holds the cell's left and top in x and y, its right and bottom in z and w, as
        // fractions of the atlas; multiplying by its size gives pixels.
        int y0 = static_cast<int>(q.uv.y * atlas->height),
            y1 = static_cast<int>(q.uv.w * atlas->height);
        // Sums the alpha byte, the fourth of each RGBA pixel. In an atlas 1024 wide, pixel (2, 1)
        // has its alpha at (1024 + 2) * 4 + 3 = 4107.
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += atlas->rgba[(static_cast<size_t>(y) * atlas->width + x) * 4 + 3];
        EXPECT_GT(ink, 0);
    }
    // Baked once: drawing again adds no glyphs.
    size_t baked = font->BakedGlyphCount();
    // The position and colour differ from the first draw: neither belongs to a baked glyph, so
    // neither may cause a new one.
    font->Draw("Hi there", {10, 90}, 24, {1, 1, 1, 1});
    EXPECT_EQ(font->BakedGlyphCount(), baked);
}

// A score's first draw brings every digit and letter of its size into the atlas: later values
// change no pixel of it (a steady frame uploads nothing). Title sizes bake what they draw only.
TEST_F(FontTest, AHudSizeBakesPrintableAsciiAtItsFirstUseSoNewDigitsUploadNothing) {
    for (float px : {12.0f, 24.0f, 40.0f, 48.0f}) {
        font->Draw("0", {0, 50}, px, {1, 1, 1, 1});
        Image* atlas = Textures::Get(font->Atlas());
        ASSERT_NE(atlas, nullptr);
        // Read after the "0" is drawn, since that draw is the one allowed to bake; from here both
        // the count and the version must stand still.
        const size_t baked = font->BakedGlyphCount();
        const uint32_t version = atlas->version;
        font->Draw("Score: 123,456,789 x9 (best!)", {0, 50}, px, {1, 1, 1, 1});
        EXPECT_EQ(font->BakedGlyphCount(), baked) << px;
        EXPECT_EQ(atlas->version, version) << px;
    }
    // The counts from here add up: one for the "7" at 96, one for the two-byte character at 24,
    // then two for "+1" at 60, which makes before + 4.
    const size_t before = font->BakedGlyphCount();
    font->Draw("7", {0, 100}, 96, {1, 1, 1, 1});
    EXPECT_EQ(font->BakedGlyphCount(), before + 1);
    // Characters beyond ASCII still bake when first met.
    font->Draw("\xC3\xA9", {0, 100}, 24, {1, 1, 1, 1});
    EXPECT_EQ(font->BakedGlyphCount(), before + 2);
    // A large text baked ahead (a label that shows mid-run) draws later without a new glyph.
    font->Bake("+1", 60);
    EXPECT_EQ(font->BakedGlyphCount(), before + 4);
    const uint32_t version = Textures::Get(font->Atlas())->version;
    font->Draw("+1", {0, 100}, 60, {1, 1, 1, 1});
    EXPECT_EQ(font->BakedGlyphCount(), before + 4);
    EXPECT_EQ(Textures::Get(font->Atlas())->version, version);
}

TEST_F(FontTest, AtlasGrowsAndKeepsGlyphsWhereTheirUvsSay) {
    font->Draw("g", {0, 100}, 128, {1, 1, 1, 1});
    // A copy, not a reference: the draws below append to the overlay's list and Clear empties it.
    OverlayQuad before = Overlay::Quads().back();
    // Looks the atlas up at every call, so a quad's uvs are scaled by the atlas's present size;
    // they mean nothing against an atlas of another size.
    auto ink = [&](const OverlayQuad& q) {
        Image* a = Textures::Get(q.texture);
        long sum = 0;
        for (int y = static_cast<int>(q.uv.y * a->height); y < static_cast<int>(q.uv.w * a->height);
             ++y)
            for (int x = static_cast<int>(q.uv.x * a->width);
                 x < static_cast<int>(q.uv.z * a->width); ++x)
                sum += a->rgba[(static_cast<size_t>(y) * a->width + x) * 4 + 3];
        return sum;
    };
    // Has to be summed before the atlas grows, while the old uvs still match it.
    long inkBefore = ink(before);
    ASSERT_EQ(font->AtlasSize(), 1024);
    // Enough large glyphs to overflow the first atlas.
    std::string many;
    // 26 capitals, 26 small letters and 16 others make 68 characters, drawn at three sizes.
    for (uint32_t cp = 0x41; cp < 0x41 + 26; ++cp) many.push_back(static_cast<char>(cp));
    for (uint32_t cp = 0x61; cp < 0x61 + 26; ++cp) many.push_back(static_cast<char>(cp));
    many += "0123456789!?#%&@";
    for (float px : {128.0f, 96.0f, 80.0f}) font->Draw(many, {0, 200}, px, {1, 1, 1, 1});
    EXPECT_EQ(font->AtlasSize(), 2048);
    Overlay::Clear();
    font->Draw("g", {0, 100}, 128, {1, 1, 1, 1});
    OverlayQuad after = Overlay::Quads().back();
    // Growth must leave a glyph at the same pixel, so its uv halves: column 512 is u 0.5 in an
    // atlas 1024 wide and 0.25 in one of 2048. Equal ink then shows that the pixels were carried
    // over too.
    EXPECT_NEAR(after.uv.x * 2048, before.uv.x * 1024, 1e-2);
    EXPECT_EQ(ink(after), inkBefore);
}

TEST_F(FontTest, BucketsAndUtf8) {
    // A size rounds up to the next baked one, so 25 takes 32; sizes below the smallest take 12 and
    // those above the largest stay at 128.
    EXPECT_EQ(Font::BucketFor(10), 12);
    EXPECT_EQ(Font::BucketFor(24), 24);
    EXPECT_EQ(Font::BucketFor(25), 32);
    EXPECT_EQ(Font::BucketFor(400), 128);
    // One character each of one, two, three and four bytes, then a byte that can't start a
    // character. For the second, C3 A9 gives 3 * 64 + 0x29 = 0xE9.
    std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF";
    size_t i = 0;
    std::vector<uint32_t> cps;
    while (i < s.size()) cps.push_back(DecodeUtf8(s, i));
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD}));
    // A cut sequence at the end reads as one replacement and stops.
    std::string cut = "\xE2\x82";
    i = 0;
    EXPECT_EQ(DecodeUtf8(cut, i), 0xFFFDu);
    // Only the lead byte is consumed although two bytes remain. Moving on by at least one byte
    // even on bad input is what lets a loop like the one above end.
    EXPECT_EQ(i, 1u);
}

}  // namespace qmx::test

namespace qmx::test {

// Fonts that must not crash: cut short anywhere, or with a table that points past the end.
TEST(FontSafetyTest, DamagedFontsAreRefusedWithAnError) {
    std::vector<uint8_t> good;
    {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A file that can't be opened leaves the vector empty; stopping here also guarantees that
    // cut() never asks for more bytes than there are.
    ASSERT_GT(good.size(), 100000u);
    Font whole;
    // The undamaged bytes must load first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(whole.LoadMemory(good, "whole.ttf"));
    EXPECT_GT(whole.Advance('a', 32), 0.0f);

    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A TrueType file opens with a 12-byte header and then 16-byte table records, so 100 bytes end
    // halfway through the sixth record.
    std::vector<Case> cases = {{"empty", {}},
                               {"header only", cut(12)},
                               {"cut in the directory", cut(100)},
                               {"cut after 4 KiB", cut(4096)},
                               {"cut in half", cut(good.size() / 2)},
                               {"one byte short", cut(good.size() - 1)}};
    // A table length that runs past the end of the file (the first table's record).
    Case longTable{"table past the end", good};
    // Past the 12-byte header, a record's length starts 12 bytes in, after tag, checksum and
    // offset. It is big-endian, so 0x7f in its first byte claims over two billion bytes.
    longTable.bytes[12 + 12] = 0x7f;
    cases.push_back(longTable);
    for (const Case& c : cases) {
        // Made anew for each case, so that each must log its own error.
        LogCapture log;
        Font f;
        EXPECT_FALSE(f.LoadMemory(c.bytes, "bad.ttf")) << c.name;
        EXPECT_FALSE(f.IsLoaded()) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "bad.ttf: not a usable TrueType font")) << c.name;
        // A font that failed to load must still answer calls, measuring any text as 0.
        EXPECT_EQ(f.MeasureWidth("still safe", 20), 0.0f) << c.name;
    }
}

// Outlines the fuzz target found stb_truetype stopping on or reading past, in a tiny font
// of our own (tests/fuzz/make_corpus.py tiny_font: a triangle 'A' and 'B' made of it).
TEST(FontSafetyTest, OutlinesTheReaderCannotFollowAreRefused) {
    const std::vector<uint8_t> tiny = {
        0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x63, 0x6d, 0x61,
        0x70, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7c, 0x00, 0x00, 0x00, 0x2c, 0x67, 0x6c,
        0x79, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa8, 0x00, 0x00, 0x00, 0x30, 0x68,
        0x65, 0x61, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xd8, 0x00, 0x00, 0x00, 0x36,
        0x68, 0x68, 0x65, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00, 0x00,
        0x24, 0x68, 0x6d, 0x74, 0x78, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x34, 0x00, 0x00,
        0x00, 0x0c, 0x6c, 0x6f, 0x63, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x40, 0x00,
        0x00, 0x00, 0x08, 0x6d, 0x61, 0x78, 0x70, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x48,
        0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x0c, 0x00, 0x04, 0x00, 0x20, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00,
        0x00, 0x42, 0xff, 0xff, 0x00, 0x00, 0x00, 0x41, 0xff, 0xff, 0xff, 0xc0, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0xf4, 0x02, 0xbc, 0x00, 0x02,
        0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0xfa, 0x00, 0xfa, 0x00, 0x00, 0x02, 0xbc,
        0xfd, 0x44, 0x00, 0xff, 0xff, 0x00, 0x64, 0x00, 0x00, 0x02, 0x58, 0x02, 0xbc, 0x00, 0x03,
        0x00, 0x01, 0x00, 0x64, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x5f, 0x0f, 0x3c, 0xf5, 0x00, 0x00, 0x03, 0xe8, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x02, 0x58, 0x02, 0xbc, 0x00, 0x00, 0x00, 0x08, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x03, 0x20, 0xff, 0x38, 0x00, 0x00, 0x02, 0x58, 0x00,
        0x00, 0x00, 0x00, 0x02, 0x58, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x02, 0x58, 0x00, 0x00, 0x02, 0x58, 0x00,
        0x00, 0x02, 0x58, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0f, 0x00, 0x18, 0x00, 0x00,
        0x50, 0x00, 0x00, 0x03, 0x00, 0x00,
    };
    // Indexes into the array above; if its bytes are ever laid out differently, these must move
    // with them.
    constexpr size_t k_TriangleEnds = 178, k_TriangleFlag0 = 182, k_CompositeFlags = 209;
    Font good;
    ASSERT_TRUE(good.LoadMemory(tiny, "tiny.ttf"));
    good.Draw("AB", {0, 0}, 32, glm::vec4(1.0f));
    // Both letters bake from the unchanged bytes, so a refusal below comes from the edited ones.
    EXPECT_EQ(good.BakedGlyphCount(), 2u);

    // Each case writes value at index at in a fresh copy; why is a piece of the error expected, so
    // a refusal for some other reason fails the test.
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
        const char* why;
    } cases[] = {
        // The composite's part placed by matching points: stb_truetype asserts.
        {"point-matched part", k_CompositeFlags, 0x01, "places a part by points"},
        // The triangle cut to one off-curve point: the reader looks one point past the end.
        {"lone off-curve point", k_TriangleEnds + 1, 0x00, "overruns its outline"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = tiny;
        bad[c.at] = c.value;
        // A case holds a single edit, and this one needs a second byte changed with it, so it is
        // picked out by its index.
        if (c.at == k_TriangleEnds + 1) bad[k_TriangleFlag0] = 0x00;  // and off the curve
        LogCapture log;
        Font f;
        // The refusal has to come at load, before any draw hands the outline to the rasteriser.
        EXPECT_FALSE(f.LoadMemory(bad, "bad.ttf")) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.why)) << c.name;
    }
}

}  // namespace qmx::test
