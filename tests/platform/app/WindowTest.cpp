/*
 * Checks how window requests and the resolution list behave with no native window. A change of
 * size or full-screen mode shows in Screen at once and is also held as one pending request, which
 * taking it clears. This state is static and outlives a test, so the fixture puts it back after
 * each one.
 */
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/host/Window.h"

namespace qmx::test {
namespace {

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Taking the request discards it, so the next test starts with none pending.
        Window::TakeRequest();
        Window::SetResolutions({});
        Screen::width = 1280;
        Screen::height = 720;
        Screen::fullScreen = false;
    }
};

TEST_F(WindowTest, HeadlessRequestsResizeTheVirtualScreenAndReachTheDriver) {
    ASSERT_EQ(Window::Native(), nullptr);
    Window::SetResolution(800, 600, false);
    EXPECT_EQ(Screen::width, 800);
    EXPECT_EQ(Screen::height, 600);
    Window::SetFullScreen(true);
    EXPECT_TRUE(Screen::fullScreen);
    // The driver sees the last request once, with the size of the one before it kept.
    Window::Request r = Window::TakeRequest();
    EXPECT_TRUE(r.pending);
    EXPECT_TRUE(r.fullScreen);
    EXPECT_EQ(r.width, 800);
    EXPECT_FALSE(Window::TakeRequest().pending);
}

TEST_F(WindowTest, ResolutionsFallBackToTheScreen) {
    Screen::width = 1024;
    Screen::height = 576;
    ASSERT_EQ(Window::Resolutions().size(), 1u);
    EXPECT_EQ(Window::Resolutions()[0].width, 1024);
    Window::SetResolutions({{640, 480}, {1920, 1080}});
    EXPECT_EQ(Window::Resolutions().size(), 2u);
    EXPECT_EQ(Window::Resolutions()[1].height, 1080);
}

}  // namespace
}  // namespace qmx::test
