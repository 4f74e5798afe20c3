// What a back end sends to bring a texture up to date: nothing on a steady frame, only the rows
// a new glyph took in the font atlas, the whole image after any other change.
#include <gtest/gtest.h>

#include "platform/render/Font.h"
#include "platform/render/Overlay.h"
#include "platform/render/Texture.h"

namespace qmx::test {
namespace {

using Kind = TextureUpdate::Kind;

TEST(TextureUpdateTest, RowsWhenOnlyRowsChangedElseTheWholeImage) {
    Image img;
    img.width = 8;
    img.height = 64;
    img.rgba.assign(8 * 64 * 4, 0);
    EXPECT_EQ(PlanTextureUpdate(img, false, 0).kind, Kind::Whole) << "never sent";
    uint32_t held = img.version;
    EXPECT_EQ(PlanTextureUpdate(img, true, held).kind, Kind::None) << "a steady frame";
    img.MarkRowsChanged(10, 14);
    img.MarkRowsChanged(30, 33);
    TextureUpdate u = PlanTextureUpdate(img, true, held);
    EXPECT_EQ(u.kind, Kind::Rows);
    EXPECT_EQ(u.top, 10);
    EXPECT_EQ(u.bottom, 33);
    EXPECT_EQ(PlanTextureUpdate(img, true, held - 1).kind, Kind::Whole) << "older than the rows";
    // Sent: the next rows count from here.
    held = img.version;
    img.rowsFrom = 0;
    img.MarkRowsChanged(60, 70);  // cut to the image
    u = PlanTextureUpdate(img, true, held);
    EXPECT_EQ(u.kind, Kind::Rows);
    EXPECT_EQ(u.top, 60);
    EXPECT_EQ(u.bottom, 64);
    // Any other change (a plain version bump) sends the whole image.
    ++img.version;
    EXPECT_EQ(PlanTextureUpdate(img, true, held).kind, Kind::Whole);
}

TEST(TextureUpdateTest, ANewGlyphMarksOnlyItsRowsOfTheAtlasWhichHasNoMipmaps) {
    Textures::Clear();
    Font::ClearAll();
    Font* font = Font::Get("regular");
    ASSERT_NE(font, nullptr);
    font->Draw("A", {10, 40}, 32, glm::vec4(1));
    ASSERT_FALSE(Overlay::Quads().empty());
    TextureId atlas = Overlay::Quads().back().texture;
    Image* img = Textures::Get(atlas);
    ASSERT_NE(img, nullptr);
    EXPECT_FALSE(img->mipmaps);
    uint32_t held = img->version;
    img->rowsFrom = 0;  // as a back end does once it has sent the image
    font->Draw("A", {10, 40}, 32, glm::vec4(1));
    EXPECT_EQ(PlanTextureUpdate(*img, true, held).kind, Kind::None)
        << "a known glyph changes nothing";
    // A letter beyond ASCII (which the size's first glyph brought in whole): new to the atlas.
    font->Draw("\xC3\x89", {10, 40}, 32, glm::vec4(1));
    TextureUpdate u = PlanTextureUpdate(*img, true, held);
    ASSERT_EQ(u.kind, Kind::Rows);
    EXPECT_GT(u.bottom - u.top, 10);
    EXPECT_LT(u.bottom - u.top, 60) << "one glyph's rows, not the 1024 of the atlas";
    Overlay::Clear();
}

}  // namespace
}  // namespace qmx::test
