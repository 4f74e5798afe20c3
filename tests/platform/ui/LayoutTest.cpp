#include <gtest/gtest.h>

#include "UIFixture.h"
#include "platform/render/Font.h"
#include "platform/ui/InputField.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace qmx::test {

TEST(RectTransformTest, ComputeFromAnchorsPivotAndOffsets) {
    UIRect parent{{100, 50}, {500, 250}};  // 400 x 200
    struct Case {
        glm::vec2 aMin, aMax, pivot, size, pos;
        UIRect want;
    };
    const Case cases[] = {
        // Centred fixed size.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {0, 0}, {{250, 130}, {350, 170}}},
        // Top-left corner, pivot at its top-left, moved in.
        {{0, 0}, {0, 0}, {0, 0}, {50, 20}, {10, 5}, {{110, 55}, {160, 75}}},
        // Bottom-right, pivot bottom-right (y down: anchor y 1 is the bottom edge).
        {{1, 1}, {1, 1}, {1, 1}, {50, 20}, {-10, -5}, {{440, 225}, {490, 245}}},
        // Stretched with a negative size delta: an inset of 10 on every side.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {{110, 60}, {490, 240}}},
        // Stretched horizontally, fixed height at the top.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 0}, {{100, 50}, {500, 80}}},
    };
    for (const Case& c : cases) {
        RectTransform rt;
        rt.anchorMin = c.aMin, rt.anchorMax = c.aMax, rt.pivot = c.pivot, rt.sizeDelta = c.size,
        rt.anchoredPosition = c.pos;
        UIRect r = rt.Compute(parent);
        EXPECT_EQ(r.min, c.want.min);
        EXPECT_EQ(r.max, c.want.max);
        // The same in window pixels at a canvas scale of 2 (parent in pixels).
        UIRect big{parent.min * 2.0f, parent.max * 2.0f};
        UIRect r2 = rt.Compute(big, 2.0f);
        EXPECT_EQ(r2.min, c.want.min * 2.0f);
        EXPECT_EQ(r2.max, c.want.max * 2.0f);
    }
    // Offsets set the edges from the anchor corners, whatever the pivot.
    RectTransform rt;
    rt.anchorMin = {0.25f, 0}, rt.anchorMax = {0.75f, 1}, rt.pivot = {0.2f, 0.9f};
    rt.SetOffsets({5, 10}, {-15, -20});
    UIRect r = rt.Compute(parent);
    EXPECT_EQ(r.min, glm::vec2(205, 60));
    EXPECT_EQ(r.max, glm::vec2(385, 230));
}

TEST(CanvasTest, ScaleBlendsWidthAndHeightRatios) {
    Canvas c;
    c.referenceResolution = {1280, 720};
    struct Case {
        glm::vec2 screen;
        float match;
        float want;
    };
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},
        {{1920, 1080}, 0.5f, 1.5f},
        {{1920, 1080}, 0.0f, 1.5f},
        {{390, 844}, 0.0f, 390.0f / 1280.0f},
        {{390, 844}, 1.0f, 844.0f / 720.0f},
        // The geometric mean of the two ratios.
        {{390, 844}, 0.5f, std::sqrt(390.0f / 1280.0f * 844.0f / 720.0f)},
    };
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.ScaleFor(k.screen), k.want, 1e-4f) << k.screen.x << "x" << k.screen.y;
    }
    c.scaleMode = CanvasScaleMode::Expand;
    EXPECT_NEAR(c.ScaleFor({390, 844}), 390.0f / 1280.0f, 1e-5f);
    c.scaleMode = CanvasScaleMode::ConstantPixelSize;
    c.scaleFactor = 2;
    EXPECT_FLOAT_EQ(c.ScaleFor({390, 844}), 2.0f);
}

TEST_F(UITest, LayoutScalesChildrenAndSkipsInactive) {
    Entity* canvas = MakeCanvas();
    auto* cv = canvas->GetComponent<Canvas>();
    cv->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    cv->matchWidthOrHeight = 1.0f;  // scale = height / 720
    Screen::width = 1920, Screen::height = 1080;
    Entity* panel = scene->CreateEntity("Panel", canvas);
    auto* prt = panel->AddComponent<RectTransform>();
    prt->sizeDelta = {200, 100};
    panel->AddComponent<UIImage>();
    Entity* child = scene->CreateEntity("Child", panel);
    auto* crt = child->AddComponent<RectTransform>();
    crt->anchorMin = {0, 0}, crt->anchorMax = {1, 1}, crt->SetOffsets({10, 10}, {-10, -10});
    Entity* hidden = scene->CreateEntity("Hidden", canvas);
    UITest::Place(hidden, 0, 0, 50, 50);
    hidden->AddComponent<UIImage>();
    hidden->SetActive(false);
    ui.Layout();
    EXPECT_EQ(prt->ScreenRect().min, glm::vec2(960 - 150, 540 - 75));
    EXPECT_EQ(prt->ScreenRect().max, glm::vec2(960 + 150, 540 + 75));
    EXPECT_EQ(crt->ScreenRect().min, glm::vec2(960 - 135, 540 - 60));
    EXPECT_FLOAT_EQ(crt->CanvasScale(), 1.5f);
    EXPECT_EQ(ui.Raycast({5, 5}), nullptr) << "inactive elements are not hit";
    // Local scale scales around the pivot.
    panel->SetLocalScale({2, 2, 1});
    ui.Layout();
    EXPECT_EQ(prt->ScreenRect().min, glm::vec2(960 - 300, 540 - 150));
    EXPECT_FLOAT_EQ(crt->CanvasScale(), 3.0f);
}

// A notched phone: a canvas keeps its children inside the safe area (corners and the scale
// follow it), while a backdrop marked ignoreSafeArea still covers the whole screen; the layout
// description lists what a tap reaches and the texts drawn.
TEST_F(UITest, CanvasesKeepTheirContentInsideTheSafeArea) {
    Screen::width = 390;
    Screen::height = 844;
    Screen::safeInsets = {47, 0, 34, 0};
    Entity* canvas = MakeCanvas();
    Entity* back = scene->CreateEntity("Backdrop", canvas);
    auto* brt = back->AddComponent<RectTransform>();
    brt->Stretch();
    brt->ignoreSafeArea = true;
    back->AddComponent<UIImage>()->raycastTarget = false;
    Button* top = MakeButton(canvas, "TopLeft", 10, 0, 80, 40, nullptr);
    Entity* be = scene->CreateEntity("BottomRight", canvas);
    auto* rt = be->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->sizeDelta = {60, 30};
    be->AddComponent<UIImage>();
    be->AddComponent<Button>();
    Entity* inside = scene->CreateEntity("Label", back);  // a backdrop's child: whole screen too
    inside->AddComponent<RectTransform>()->Stretch();
    inside->AddComponent<Text>()->text = "Hi";
    ui.Layout();
    auto rectOf = [](Entity* e) { return e->GetComponent<RectTransform>()->ScreenRect(); };
    EXPECT_EQ(rectOf(back).min, glm::vec2(0, 0));
    EXPECT_EQ(rectOf(back).max, glm::vec2(390, 844));
    EXPECT_EQ(rectOf(top->GetEntity()).min, glm::vec2(10, 47));
    EXPECT_EQ(rectOf(be).max, glm::vec2(390, 810));
    EXPECT_EQ(rectOf(inside).max, glm::vec2(390, 844));
    std::vector<UISystem::Placed> controls, texts;
    ui.Describe(controls, texts);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].name, "TopLeft");
    EXPECT_EQ(controls[1].rect.max, glm::vec2(390, 810));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].name, "Hi");
    // A scaling canvas takes its scale from the safe area's size, not the screen's.
    auto* c = canvas->GetComponent<Canvas>();
    c->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    c->referenceResolution = {390, 763};
    c->matchWidthOrHeight = 1.0f;
    ui.Layout();
    EXPECT_FLOAT_EQ(rectOf(top->GetEntity()).Size().x, 80.0f);
    EXPECT_FLOAT_EQ(top->GetEntity()->GetComponent<RectTransform>()->CanvasScale(), 1.0f);
    Screen::safeInsets = {};
}

TEST_F(UITest, TextBestFitShrinksToTheRectangleAndAlignmentPlacesIt) {
    Entity* canvas = MakeCanvas();
    Entity* e = scene->CreateEntity("Label", canvas);
    Place(e, 100, 100, 300, 60);
    auto* t = e->AddComponent<Text>();
    t->text = "A rather long title that cannot fit";
    t->bestFit = true;
    t->minSize = 8;
    t->maxSize = 80;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    Frames(1);
    ASSERT_EQ(t->Lines().size(), 1u);
    UIRect b = t->TextBounds();
    EXPECT_LE(b.Size().x, 300.5f);
    EXPECT_LE(b.Size().y, 60.5f);
    EXPECT_GE(t->PixelSize(), 8.0f);
    EXPECT_LT(t->PixelSize(), 80.0f);
    // One size larger would not fit.
    Font* f = Font::Get();
    EXPECT_GT(f->MeasureWidth(t->text, t->PixelSize() + 1), 300.0f);
    // Centred: equal margins left and right.
    EXPECT_NEAR(b.min.x - 100, 400 - b.max.x, 0.5f);
    // Wrapping and truncation: three short lines in a box two lines high keep two.
    t->bestFit = false;
    t->fontSize = 20;
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    t->text = "one\ntwo\nthree";
    t->alignment = TextAnchor::UpperLeft;
    float lh = f->LineHeight(20);
    e->GetComponent<RectTransform>()->sizeDelta = {300, lh * 2 + 1};
    Frames(1);
    EXPECT_EQ(t->Lines().size(), 2u);
    EXPECT_EQ(t->TextBounds().min, glm::vec2(100, 100));
    t->verticalOverflow = VerticalWrapMode::Overflow;
    Frames(1);
    EXPECT_EQ(t->Lines().size(), 3u);
}

TEST_F(UITest, OnAPhoneNoTextIsDrawnUnder14CssPixels) {
    Entity* canvas = MakeCanvas();
    // A desktop lays text out as asked; a phone (shorter side under 600 CSS px) at 14 CSS px
    // at least, but not a text scaled far down on its way in.
    auto label = [&](const char* name, float size, bool fit) {
        Entity* e = scene->CreateEntity(name, canvas);
        Place(e, 20, 20, 300, 60);
        auto* t = e->AddComponent<Text>();
        t->text = "Best runs";
        t->fontSize = size;
        t->bestFit = fit;
        t->minSize = 8;
        t->maxSize = size;
        t->horizontalOverflow = HorizontalWrapMode::Overflow;
        return t;
    };
    Text* small = label("Small", 10, false);
    Text* fitted = label("Fitted", 12, true);
    Text* popping = label("Popping", 4, false);  // a text scaled down on its way in
    // The last: a phone's device pixels, the canvas drawn three times as large, where 14 CSS
    // px are 42.
    const struct {
        int w, h;
        float dpi, small, fitted;
    } cases[] = {{1280, 720, 1.0f, 10, 12},
                 {390, 844, 1.0f, 14, 14},
                 {844, 390, 1.0f, 14, 14},
                 {1170, 2532, 3.0f, 42, 42}};
    for (const auto& c : cases) {
        Screen::width = c.w;
        Screen::height = c.h;
        Screen::dpiScale = c.dpi;
        canvas->GetComponent<Canvas>()->scaleFactor = c.dpi;
        Frames(1);
        EXPECT_FLOAT_EQ(small->PixelSize(), c.small) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fitted->PixelSize(), c.fitted) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(popping->PixelSize(), 4.0f * c.dpi) << c.w << "x" << c.h;
    }
    Screen::dpiScale = 1.0f;
    Screen::width = 1280;
    Screen::height = 720;
    Frames(1);
    Text::minPixelSize = 0.0f;
}

TEST_F(UITest, DrawsCanvasesInSortOrderIntoTheOverlay) {
    Entity* top = MakeCanvas("Top", 10);
    Entity* bottom = MakeCanvas("Bottom", 0);
    Entity* a = scene->CreateEntity("A", top);
    Place(a, 0, 0, 10, 10);
    a->AddComponent<UIImage>()->color = {1, 0, 0, 1};
    Entity* b = scene->CreateEntity("B", bottom);
    Place(b, 0, 0, 10, 10);
    b->AddComponent<UIImage>()->color = {0, 0, 1, 1};
    Overlay::Clear();
    ui.Layout();
    ui.Draw();
    ASSERT_EQ(Overlay::Quads().size(), 2u);
    EXPECT_EQ(Overlay::Quads()[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(Overlay::Quads()[1].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(ui.Raycast({5, 5}), a->GetComponent<UIImage>()) << "the top canvas is hit first";
}

TEST_F(UITest, AColumnStacksItsActiveChildrenInSiblingOrder) {
    Entity* canvas = MakeCanvas();
    Entity* column = scene->CreateEntity("Column", canvas);
    Place(column, 100, 50, 300, 400);
    auto* group = column->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->padding = {20, 5, 10, 0};
    std::vector<Entity*> rows;
    for (float h : {40.0f, 60.0f, 30.0f}) {
        Entity* row = scene->CreateEntity("Row", column);
        Place(row, 0, 0, 0, h);
        rows.push_back(row);
    }
    Frames(1);
    auto top = [](Entity* e) { return e->GetComponent<RectTransform>()->ScreenRect().min.y; };
    EXPECT_FLOAT_EQ(top(rows[0]), 55.0f);
    EXPECT_FLOAT_EQ(top(rows[1]), 105.0f);
    EXPECT_FLOAT_EQ(top(rows[2]), 175.0f);
    const UIRect& r = rows[0]->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(r.min.x, 120.0f) << "left padding";
    EXPECT_FLOAT_EQ(r.max.x, 390.0f) << "right padding";
    // Hidden rows leave no gap; a moved row takes its new place.
    rows[1]->SetActive(false);
    rows[2]->SetSiblingIndex(0);
    Frames(1);
    EXPECT_FLOAT_EQ(top(rows[2]), 55.0f);
    EXPECT_FLOAT_EQ(top(rows[0]), 95.0f);
}

}  // namespace qmx::test

namespace qmx::test {

// One rule for names in any box: whole when they fit, else cut at a character with "…".
TEST_F(UITest, ATextTooWideEndsInAnEllipsisAtACharacterBoundary) {
    Entity* canvas = MakeCanvas();
    Entity* e = scene->CreateEntity("Name", canvas);
    Place(e, 0, 0, 160, 40);
    auto* t = e->AddComponent<Text>();
    t->fontSize = 24;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->ellipsis = true;
    struct Case {
        const char* text;
        bool cut;
    };
    const std::string dots = "\xE2\x80\xA6";
    for (Case c : {Case{"Ann", false}, Case{"Bob the very long named runner", true},
                   Case{"WWWWWWWWWWWWWWWW", true},
                   Case{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                        "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                        true}}) {
        SCOPED_TRACE(c.text);
        t->text = c.text;
        Frames(1);
        const std::string& shown = t->ShownText();
        EXPECT_LE(t->TextBounds().Size().x, 160.5f);
        if (!c.cut) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        ASSERT_GT(shown.size(), dots.size());
        EXPECT_EQ(shown.substr(shown.size() - dots.size()), dots);
        std::string head = shown.substr(0, shown.size() - dots.size());
        EXPECT_EQ(std::string(c.text).rfind(head, 0), 0u) << "a start of the name: " << shown;
        EXPECT_GE(head.size(), 3u) << "as much as fits, not just the dots";
        // Never half a character: the head ends before a lead byte of the full text.
        EXPECT_NE(static_cast<unsigned char>(c.text[head.size()]) & 0xC0, 0x80);
    }
    t->ellipsis = false;
    t->text = "Bob the very long named runner";
    Frames(1);
    EXPECT_EQ(t->ShownText(), t->text) << "without the rule the text is left as it is";
}

// A text keeps its placed glyphs between frames: what it draws must stay what the font would
// draw for the text shown now, after the text changes and after the atlas moves its glyphs.
TEST_F(UITest, ATextDrawsWhatTheFontPlacesAcrossTextAndAtlasChanges) {
    Entity* canvas = MakeCanvas();
    Entity* e = scene->CreateEntity("Score", canvas);
    Place(e, 100, 100, 600, 80);
    auto* t = e->AddComponent<Text>();
    t->fontSize = 30;
    t->alignment = TextAnchor::UpperLeft;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    Textures::Clear();
    Font::ClearAll();  // a new atlas of the first size
    Font* f = Font::Get();
    auto drawn = [&] {
        Overlay::Clear();
        ui.Layout();
        ui.Draw();
        return Overlay::Quads();
    };
    auto expected = [&] {
        Overlay::Clear();
        float lh = f->LineHeight(30), ascent = f->Ascent(30);
        float y = 100 + (lh - (ascent - f->Descent(30))) * 0.5f + ascent;
        f->Draw(t->text, {100, y}, 30, t->color);
        return Overlay::Quads();
    };
    auto same = [](const std::vector<OverlayQuad>& got, const std::vector<OverlayQuad>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(got[i].min.x, want[i].min.x, 1e-3f);
            EXPECT_NEAR(got[i].max.y, want[i].max.y, 1e-3f);
            EXPECT_EQ(got[i].uv, want[i].uv);
            EXPECT_EQ(got[i].texture, want[i].texture);
        }
    };
    t->text = "Score 1234 AVA";
    std::vector<OverlayQuad> first = drawn();
    same(first, expected());
    same(drawn(), first);  // unchanged: the kept glyphs again
    t->text = "Score 12345 WAVE";
    std::vector<OverlayQuad> changed = drawn();
    same(changed, expected());
    // Large glyphs grow the atlas: every glyph baked before moves to new uvs.
    std::string many;
    for (char c = 'A'; c <= 'Z'; ++c) many += c;
    for (char c = 'a'; c <= 'z'; ++c) many += c;
    many += "0123456789!?#%&@";
    for (float px : {128.0f, 96.0f, 80.0f}) f->Draw(many, {0, 300}, px, {1, 1, 1, 1});
    ASSERT_EQ(f->AtlasSize(), 2048);
    same(drawn(), expected());
    // The image store cleared under the font (tests do it): a new atlas, new uvs.
    Textures::Clear();
    std::vector<OverlayQuad> after = drawn();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0].texture, f->Atlas());
    same(after, expected());
}

// Name fields: a box of 160 x 50 at the top left with its text filling it (no InputField yet).
class NameFieldTest : public UITest {
protected:
    Entity* NameField(Entity* canvas) {
        Entity* e = scene->CreateEntity("NameField", canvas);
        Place(e, 0, 0, 160, 50);
        e->AddComponent<UIImage>();
        Entity* te = scene->CreateEntity("Text", e);
        te->AddComponent<RectTransform>()->Stretch();
        te->AddComponent<Text>();
        return e;
    }
};

// Away from editing a long name shows with "…" like everywhere else; while it is typed the
// field shows the count against the limit.
TEST_F(NameFieldTest, ShowsItsLimitWhileTypedAndAnEllipsisAfter) {
    Entity* canvas = MakeCanvas();
    Entity* e = NameField(canvas);
    auto* t = e->Child(0)->GetComponent<Text>();
    t->fontSize = 24;
    Entity* ce = scene->CreateEntity("Count", canvas);
    Place(ce, 200, 0, 60, 50);
    auto* count = ce->AddComponent<Text>();
    auto* f = e->AddComponent<InputField>();
    f->textComponent = t;
    f->counterText = count;
    f->characterLimit = 16;
    Frames(1);
    EXPECT_FALSE(ce->ActiveSelf()) << "no count before editing";
    Tap({80, 25});
    ASSERT_TRUE(f->IsFocused());
    Frames(1);
    EXPECT_TRUE(ce->ActiveSelf());
    EXPECT_EQ(count->text, "0/16");
    ui.TypeText("Bob the very long");
    Frames(1);
    EXPECT_EQ(f->text, "Bob the very lon");
    EXPECT_EQ(count->text, "16/16");
    EXPECT_EQ(t->ShownText().find("\xE2\x80\xA6"), std::string::npos) << "no dots while typing";
    ui.PressKey(UIKey::Enter);
    Frames(1);
    EXPECT_FALSE(ce->ActiveSelf());
    const std::string& shown = t->ShownText();
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(shown.rfind("Bob", 0), 0u) << "the head of the name, as the boards show it";
}

// A field whose text shrinks to fit shows a name that fits once shrunk whole while it is typed,
// with the caret after its last letter (it showed the name's end, cut at full size).
TEST_F(NameFieldTest, ABestFitOneShowsATypedNameThatFitsShrunkWhole) {
    Entity* canvas = MakeCanvas();
    Entity* e = NameField(canvas);
    auto* t = e->Child(0)->GetComponent<Text>();
    t->fontSize = 32;
    t->bestFit = true;
    t->minSize = 12;
    t->maxSize = 32;
    auto* f = e->AddComponent<InputField>();
    f->textComponent = t;
    f->characterLimit = 16;
    const std::string name = "Redmond Rex";
    Font* font = Font::Get(t->font);
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->MeasureWidth(name, 32.0f), 160.0f)
        << "the case needs a name too wide at full size";
    ASSERT_LT(font->MeasureWidth(name, 14.0f), 150.0f) << "and narrow enough shrunk";
    Tap({80, 25});
    ASSERT_TRUE(f->IsFocused());
    ui.TypeText(name);
    Frames(2);
    EXPECT_EQ(t->ShownText(), name);
    EXPECT_LT(t->PixelSize(), 32.0f);
    const UIRect caret = f->CaretRect();
    EXPECT_NEAR(caret.min.x, t->TextBounds().max.x, 1.5f) << "the caret after the last letter";
    EXPECT_LE(caret.min.x, 160.5f) << "inside the field";
}

}  // namespace qmx::test
