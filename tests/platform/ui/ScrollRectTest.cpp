// Scrolling views: a drag that starts on a button scrolls instead of clicking, the wheel
// scrolls and stops at the ends, and a scripted press qualified by a row's text reaches the
// right row's button even when it starts out of view.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace qmx::test {

class ScrollRectTest : public UITest {
protected:
    // A 300x200 view at (100, 100) holding six rows of 100: "Row 0".."Row 5", each with "Buy".
    void SetUp() override {
        UITest::SetUp();
        Entity* canvas = MakeCanvas();
        Entity* viewEntity = scene->CreateEntity("View", canvas);
        Place(viewEntity, 100, 100, 300, 200);
        viewEntity->AddComponent<UIImage>()->color = {0, 0, 0, 0};
        viewEntity->AddComponent<RectMask>();
        view = viewEntity->AddComponent<ScrollRect>();
        Entity* content = scene->CreateEntity("Content", viewEntity);
        view->content = Place(content, 0, 0, 0, 0);
        content->AddComponent<VerticalLayoutGroup>();
        for (int i = 0; i < 6; ++i) {
            Entity* row = scene->CreateEntity("Row", content);
            Place(row, 0, 0, 0, 100);
            row->AddComponent<UIImage>();
            Entity* name = scene->CreateEntity("Name", row);
            Place(name, 0, 0, 150, 100);
            name->AddComponent<Text>()->text = "Row " + std::to_string(i);
            Button* buy = MakeButton(row, "BuyButton", 200, 20, 80, 60, &clicks[i]);
            scene->CreateEntity("Label", buy->GetEntity())->AddComponent<Text>()->text = "Buy";
        }
        Frames(2);
    }
    void Drag(glm::vec2 from, glm::vec2 to) {
        ui.PointerDown(from);
        Frames(1);
        for (int i = 1; i <= 4; ++i) {
            ui.PointerMove(from + (to - from) * (i / 4.0f));
            Frames(1);
        }
        ui.PointerUp(to);
        Frames(1);
    }
    ScrollRect* view = nullptr;
    int clicks[6] = {};
};

TEST_F(ScrollRectTest, ADragFromAButtonScrollsWithoutClickingIt) {
    EXPECT_FLOAT_EQ(view->MaxOffset(), 400.0f);
    Drag({340, 150}, {340, 70});  // starts on row 0's button
    EXPECT_FLOAT_EQ(view->Offset(), 80.0f);
    EXPECT_EQ(clicks[0], 0);
    Tap({340, 150});  // 80 up: row 1's button (140..200 at rest) now spans 60..120 ...
    EXPECT_EQ(clicks[0] + clicks[1], 1) << "a tap still clicks";
    Drag({340, 150}, {340, 1000});
    EXPECT_FLOAT_EQ(view->Offset(), 0.0f) << "never above the top";
}

TEST_F(ScrollRectTest, TheWheelScrollsTheViewUnderThePointerAndStopsAtTheEnd) {
    ui.Scroll({200, 150}, -2.0f);
    EXPECT_FLOAT_EQ(view->Offset(), 2 * view->wheelStep);
    ui.Scroll({700, 600}, -2.0f);  // not over the view
    EXPECT_FLOAT_EQ(view->Offset(), 2 * view->wheelStep);
    ui.Scroll({200, 150}, -100.0f);
    EXPECT_FLOAT_EQ(view->Offset(), view->MaxOffset());
}

TEST_F(ScrollRectTest, APressQualifiedByARowsTextScrollsThatRowsButtonIntoView) {
    glm::vec2 at;
    ASSERT_TRUE(ui.FindControl("Buy", at));
    Tap(at);
    EXPECT_EQ(clicks[0] + clicks[1], 1) << "unqualified: one of the two in view";
    EXPECT_FALSE(ui.FindControl("Buy", at, "Row 4")) << "out of view: scrolled in first";
    EXPECT_GT(view->Offset(), 0.0f);
    Frames(1);
    ASSERT_TRUE(ui.FindControl("Buy", at, "Row 4"));
    Tap(at);
    EXPECT_EQ(clicks[4], 1);
    EXPECT_EQ(clicks[2] + clicks[3] + clicks[5], 0);
    EXPECT_FALSE(ui.FindControl("Buy", at, "Row 9")) << "no such row";
}

}  // namespace qmx::test
