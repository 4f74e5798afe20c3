/*
 * Checks the step between the engine's frames and the screen. RenderSystem is installed as an
 * engine system with a back end that records or one that does nothing, frames are run, and the
 * tests look at what was handed over, read back or cleared. The rest tests the things that feed
 * the picture: shader globals, colour curves, the pixel label and the debug overlay. Overlay quads
 * collect in one static list that an installed system empties every frame; tests that run without
 * one see the quads pile up until they clear them.
 */
#include <gtest/gtest.h>

#include <stb_image.h>
#include <cstdio>
#include <filesystem>

#include "../core/EngineFixture.h"
#include "platform/core/Screen.h"
#include "platform/render/ColorCurves.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/PixelFont.h"
#include "platform/render/PixelLabel.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ShaderGlobal.h"

namespace qmx::test {
namespace {

// Records what the renderer hands over, as the GL back end would draw it.
class RecordingBackend : public RenderBackend {
public:
    // Asks for real frames. The headless test shows the opposite case, where no frame is built at
    // all.
    bool Draws() const override { return true; }
    // Keeps the sizes only, taken during the call, since the overlay list is emptied afterwards.
    void Draw(const RenderFrame& frame, const std::vector<OverlayQuad>& overlay) override {
        ++draws;
        passes = frame.passes.size();
        items = frame.items.size();
        quads = overlay.size();
    }
    // Stands for a window of two pixels, red then blue, and notes the frame on which it was asked.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
        readAt.push_back(Time::frameCount);
        w = 2;
        h = 1;
        rgba = {255, 0, 0, 255, 0, 0, 255, 255};
        return true;
    }
    int draws = 0;
    size_t passes = 0, items = 0, quads = 0;
    std::vector<int> readAt;
};

class RenderSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Some tests here leave quads in the static list, which would upset the counts of the next
        // one.
        Overlay::Clear();
        Entity* cam = engine->CreateEntity("Cam");
        cam->AddComponent<Camera>();
        engine->CreateEntity("Box")->AddComponent<MeshRenderer>();
    }
    void TearDown() override {
        // The engine holds a plain pointer to the system, which this fixture owns, so it is taken
        // out before the engine is torn down. Tests that never call Install have nothing to
        // remove.
        if (system) engine->RemoveSystem(system.get());
        EngineTest::TearDown();
        ColorCurves::Reset();
        RenderSettings::Reset();
        Textures::Clear();
    }
    void Install(std::unique_ptr<RenderBackend> backend) {
        system = std::make_unique<RenderSystem>(std::move(backend));
        engine->AddSystem(system.get());
    }
    std::unique_ptr<RenderSystem> system;
};

// Adds one overlay quad every frame, as UI canvases do.
class OverlayUser : public Component {
public:
    void LateUpdate() override { Overlay::Rect({0, 0}, {10, 10}, glm::vec4(1)); }
};

TEST_F(RenderSystemTest, HandsTheFrameAndOverlayToTheBackEndThenClearsTheOverlay) {
    auto backend = std::make_unique<RecordingBackend>();
    // Taken before the move. It stays valid because the system owns the back end and lives as long
    // as the fixture.
    RecordingBackend* rec = backend.get();
    Install(std::move(backend));
    engine->CreateEntity("UI")->AddComponent<OverlayUser>();
    Frames(3);
    EXPECT_EQ(rec->draws, 3);
    EXPECT_EQ(rec->passes, 1u);
    EXPECT_EQ(rec->items, 1u);
    // The user adds one quad a frame, so without the clearing this would be 3.
    EXPECT_EQ(rec->quads, 1u) << "one frame's quads, not an accumulation";
    EXPECT_TRUE(Overlay::Quads().empty());
}

TEST_F(RenderSystemTest, HeadlessDrawsNothingButStillClearsTheOverlay) {
    Install(std::make_unique<NullRenderBackend>());
    engine->CreateEntity("UI")->AddComponent<OverlayUser>();
    Frames(2);
    EXPECT_TRUE(Overlay::Quads().empty());
    EXPECT_TRUE(system->LastFrame().passes.empty()) << "no frame is built headless";
}

TEST_F(RenderSystemTest, ScreenshotKeepsTheLastFrameAndWritesItAsPng) {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend* rec = backend.get();
    Install(std::move(backend));
    system->CaptureFrames(4);
    Frames(4);
    EXPECT_EQ(rec->readAt, std::vector<int>{4}) << "read back only on the last frame";

    std::string path = (std::filesystem::temp_directory_path() / "qmx_render_test.png").string();
    ASSERT_TRUE(system->WriteScreenshot(path));
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(px[0], 255);  // red, then blue
    // Four bytes a pixel: byte 4 starts the second pixel, and byte 6 is its blue.
    EXPECT_EQ(px[6], 255);
    stbi_image_free(px);
    // Also needed by the last check, which expects no file at this path.
    std::remove(path.c_str());

    RenderSystem empty(std::make_unique<NullRenderBackend>());
    LogCapture log;
    EXPECT_FALSE(empty.WriteScreenshot(path)) << "no frame: nothing to write";
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RenderSystemTest, ShaderGlobalBlinksOnGameTime) {
    Entity* e = engine->CreateEntity("Blink");
    auto* g = e->AddComponent<ShaderGlobal>();
    g->name = "_BlinkingValue";
    g->blinkInterval = 0.15f;
    // Switched off and on again after the fields are set, so the blinking starts with this name
    // and interval.
    e->SetActive(false);
    e->SetActive(true);
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        seen.push_back(RenderSettings::GetGlobalFloat("_BlinkingValue"));
    }
    // 1/30 s frames, 0.15 s phases (4.5 frames): the value drops between frames 4 and 5.
    EXPECT_EQ(seen, (std::vector<float>{1, 1, 1, 1, 0, 0, 0, 0}));
    e->SetActive(false);
    EXPECT_EQ(RenderSettings::GetGlobalFloat("_BlinkingValue"), 0.0f) << "no blink left lit";
}

TEST_F(RenderSystemTest, ColorCurvesSourceAppliesWhileActive) {
    Entity* e = engine->CreateEntity("Night");
    auto* night = e->AddComponent<ColorCurvesSource>();
    // A straight line falling from 1 at 0 to 0 at 1, so 0.25 maps to 0.75.
    night->red = {{0, 1, -1, -1}, {1, 0, -1, -1}};
    e->SetActive(false);
    e->SetActive(true);
    EXPECT_FLOAT_EQ(ColorCurves::red.Evaluate(0.25f), 0.75f);
    EXPECT_FLOAT_EQ(ColorCurves::green.Evaluate(0.25f), 0.25f) << "an empty list is identity";
    e->SetActive(false);
    EXPECT_FLOAT_EQ(ColorCurves::red.Evaluate(0.25f), 0.25f);
}

TEST_F(RenderSystemTest, PixelLabelDrawsOneQuadPerGlyphOnItsPanel) {
    auto* label = engine->CreateEntity("Title")->AddComponent<PixelLabel>();
    label->text = "Hi 1";
    // With a clear shadow no shadow quads are added, which the count of four relies on.
    label->shadow.a = 0.0f;
    label->background = {0, 0, 0, 0.5f};
    // Anchor and pivot at the right edge: in a window 200 wide, the offset of -10 puts the panel's
    // right side at 190.
    label->anchor = {1, 0};
    label->pivot = {1, 0};
    label->offset = {-10, 10};
    label->pixelSize = 2;
    Screen::width = 200;
    // Called directly, without running a frame, so the quads are still there to be read.
    label->LateUpdate();
    const auto& q = Overlay::Quads();
    ASSERT_EQ(q.size(), 4u);  // the panel and three glyphs (the space draws nothing)
    // 4 glyphs wide: 4 x 6 - 1 = 23 font pixels, 46 window pixels, plus padding each side.
    EXPECT_EQ(q[0].max, glm::vec2(190, 10 + 14 + 2 * label->padding));
    EXPECT_EQ(q[0].min.x, 190 - 46 - 2 * label->padding);
    EXPECT_EQ(q[1].texture, PixelFont::Atlas());
    // A glyph is 5 x 7 font pixels, here at 2 window pixels each.
    EXPECT_EQ(q[1].max - q[1].min, glm::vec2(10, 14));
    // A clip rectangle goes on every quad of the label, and only on them.
    Overlay::Clear();
    label->clip = {0, 0, 50, 50};
    label->LateUpdate();
    Overlay::Rect({0, 0}, {1, 1}, glm::vec4(1));
    ASSERT_EQ(Overlay::Quads().size(), 5u);
    EXPECT_EQ(Overlay::Quads()[3].clip, glm::vec4(0, 0, 50, 50));
    // A right edge left of the left edge means that the quad has no clip rectangle.
    EXPECT_LT(Overlay::Quads()[4].clip.z, Overlay::Quads()[4].clip.x);
    // The screen size is static too, so the width is put back for later tests.
    Screen::width = 1280;
    // The glyphs themselves: 'H' has its full left column, '1' its stem in the middle.
    for (int y = 0; y < 7; ++y) EXPECT_TRUE(PixelFont::Pixel('H', 0, y));
    EXPECT_TRUE(PixelFont::Pixel('h', 4, 3));
    EXPECT_FALSE(PixelFont::Pixel('H', 2, 0));
    EXPECT_TRUE(PixelFont::Pixel('1', 2, 6));
    EXPECT_FALSE(PixelFont::Pixel('~', 0, 0));
}

TEST_F(RenderSystemTest, DebugOverlayDrawsOnlyWhenShown) {
    // Left empty: the overlay has to cope with a frame that has no passes or items.
    RenderFrame frame;
    DebugOverlay::visible = false;
    DebugOverlay::Update(*engine, frame);
    EXPECT_TRUE(Overlay::Quads().empty());
    DebugOverlay::visible = true;
    DebugOverlay::Update(*engine, frame);
    // Put back before the ASSERT, which would leave the test on failure with the static flag still
    // set.
    DebugOverlay::visible = false;
    ASSERT_GT(Overlay::Quads().size(), 20u);  // a panel and its text
    // The panel comes first, without a texture, so that the text is drawn over it.
    EXPECT_EQ(Overlay::Quads()[0].texture, 0u);
    EXPECT_EQ(Overlay::Quads()[1].texture, PixelFont::Atlas());
}

}  // namespace
}  // namespace qmx::test
