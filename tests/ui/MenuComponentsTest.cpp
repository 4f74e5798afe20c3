// The menu's small components: the back key and the exit dialog, the settings menu against
// the window and the mixer, the graphics setting, web links and the animation starter.
#include <gtest/gtest.h>

#include "../platform/ui/UIFixture.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/host/Window.h"
#include "platform/input/InputSystem.h"
#include "platform/render/QualitySettings.h"
#include "ui/DoAnimationTrigger.h"
#include "ui/ExitApp.h"
#include "ui/GameSettings.h"
#include "ui/OpenURL.h"
#include "ui/SettingsMenu.h"

namespace qmx::test {

// Builds small scenes by hand and attaches the component under test, with no scene files involved.
// The input system is a member that the engine reaches by pointer, so it is removed in TearDown,
// before the fixture is destroyed. The quit request is static and is cleared on both sides of a
// test.
class MenuComponentsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        engine->AddSystem(&input);
        Application::ResetQuit();
    }
    void TearDown() override {
        engine->RemoveSystem(&input);
        UITest::TearDown();
        Application::ResetQuit();
    }
    // Press and release each get a frame, so a second call counts as a new press and not as a key
    // still held down.
    void Back() {
        input.Queue().KeyDown(Key::Escape);
        Frames(1);
        input.Queue().KeyUp(Key::Escape);
        Frames(1);
    }
    InputSystem input;
};

TEST_F(MenuComponentsTest, BackOpensTheDialogAndASecondBackQuits) {
    Entity* dialog = scene->CreateEntity("ExitDialog");
    Entity* host = scene->CreateEntity("Menu");
    // The component is added to an inactive entity so that exitMenu can be set before activation,
    // the moment at which the handler hides its dialog.
    host->SetActive(false);
    auto* exit = host->AddComponent<ExitApp>();
    exit->exitMenu = dialog;
    host->SetActive(true);
    Frames(1);
    EXPECT_FALSE(dialog->ActiveSelf()) << "hidden when the handler becomes active";
    Back();
    EXPECT_TRUE(dialog->ActiveSelf());
    EXPECT_FALSE(Application::IsQuitRequested()) << "the opening press never quits";
    exit->ResumeMenu();
    EXPECT_FALSE(dialog->ActiveSelf());
    Back();
    EXPECT_TRUE(dialog->ActiveSelf()) << "after Resume, back opens it again";
    EXPECT_FALSE(Application::IsQuitRequested());
    // The dialog is already open from the previous press, so this one requests the quit.
    Back();
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::ExitCode(), 0);
}

TEST_F(MenuComponentsTest, WithoutADialogBackNeverQuitsAndExitToStartLoadsTheStartScene) {
    engine->RegisterSceneBuilder("Qmx_Main", [](Scene& s) {
        s.CreateEntity("MainRoot");
        return true;
    });
    auto* exit = scene->CreateEntity("Handler")->AddComponent<ExitApp>();
    // With a dialog the second press in a row would quit. Three presses show that without one the
    // count doesn't matter.
    for (int i = 0; i < 3; ++i) Back();
    EXPECT_FALSE(Application::IsQuitRequested());
    exit->ExitMainMenu();  // no sceneToLoad: nothing
    // Frames are run before looking, because a requested load would show up during a frame and not
    // at the call.
    Frames(2);
    EXPECT_EQ(engine->FindScene("Qmx_Main"), nullptr);
    exit->exitToStart = true;
    exit->sceneToLoad = "Qmx_Main";
    Back();
    Frames(1);
    EXPECT_NE(engine->FindScene("Qmx_Main"), nullptr);
    EXPECT_FALSE(Application::IsQuitRequested());
}

TEST_F(MenuComponentsTest, SettingsMenuListsResolutionsAndDrivesWindowMixerAndQuality) {
    Window::SetResolutions({{1280, 720}, {1920, 1080}, {390, 844}});
    // Taking a request also clears it. This call drops whatever is left over, so the requests read
    // below come from the menu.
    Window::TakeRequest();
    Screen::width = 1920, Screen::height = 1080;
    std::string error;
    // The exposed parameter "volume" drives the group Master, and it is the name under which the
    // level is read back below.
    auto mixer = AudioMixer::FromJson(
        "MenuTest",
        Json::parse(R"({"groups": [{"name": "Master"}], "exposed": {"volume": "Master"}})"), error);
    ASSERT_NE(mixer, nullptr) << error;
    Entity* canvas = MakeCanvas();
    Entity* de = scene->CreateEntity("Res", canvas);
    Place(de, 0, 0, 100, 30);
    auto* dd = de->AddComponent<Dropdown>();
    // An old entry shows that the menu replaces the list and doesn't append to it.
    dd->options = {"stale"};
    auto* menu = canvas->AddComponent<SettingsMenu>();
    menu->resDropdown = dd;
    menu->mixer = mixer.get();
    Frames(1);
    EXPECT_EQ(dd->options, (std::vector<std::string>{"1280 x 720", "1920 x 1080", "390 x 844"}));
    EXPECT_EQ(dd->value, 1) << "the entry matching the screen";
    // Index 2 is the third resolution, 390 x 844. Choosing a size carries the current full screen
    // state along.
    menu->SetRes(2);
    Window::Request r = Window::TakeRequest();
    EXPECT_TRUE(r.pending);
    EXPECT_EQ(r.width, 390);
    EXPECT_EQ(r.height, 844);
    EXPECT_EQ(r.fullScreen, Screen::fullScreen);
    menu->SetRes(7);  // no such entry
    EXPECT_FALSE(Window::TakeRequest().pending);
    // The slider's value is multiplied by four to give decibels: -2.5 becomes -10.
    menu->SetVolume(-2.5f);
    float db = 0;
    ASSERT_TRUE(mixer->GetFloat("volume", db));
    EXPECT_FLOAT_EQ(db, -10.0f);
    menu->SetQuality(0);
    EXPECT_EQ(QualitySettings::level, 0);
    // Leaves the static level at 2, not at the lowest, for the tests that follow.
    menu->SetQuality(2);
    menu->SetFullscreen(true);
    r = Window::TakeRequest();
    EXPECT_TRUE(r.pending && r.fullScreen);
    // The resolution list and the full screen flag are static too, so they are put back by hand.
    Window::SetResolutions({});
    Screen::fullScreen = false;
}

TEST_F(MenuComponentsTest, GraphicsAtStartLowersTheShaderLod) {
    QualitySettings::globalMaximumLOD = 1000;
    LogCapture log;
    // No frame is run before the checks, so the limit has to be lowered while the component is
    // being added.
    scene->CreateEntity("Settings")->AddComponent<GameSettings>();
    EXPECT_EQ(QualitySettings::globalMaximumLOD, 200);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LOD Applied for ANDROID"));
    QualitySettings::globalMaximumLOD = 1000;
}

TEST_F(MenuComponentsTest, WebLinksOpenOnlyWebAddresses) {
    std::vector<std::string> opened;
    auto saved = Application::urlOpener;
    // Records addresses in place of opening them. The function refers to the local vector, so the
    // saved opener has to be back before the test returns.
    Application::urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    Entity* e = scene->CreateEntity("Links");
    auto* link = e->AddComponent<OpenURL>();
    auto* maker = e->AddComponent<Wexlor::ButtonOpenURL>();
    LogCapture log;
    link->websiteAddress = "https://qmx.example/news";
    link->OpenURLOnClick();
    maker->OpenUrl();
    link->websiteAddress = "file:///etc/passwd";
    link->OpenURLOnClick();
    link->websiteAddress = "https://a.example/ x";
    link->OpenURLOnClick();
    // Four clicks leave two entries: the file address and the one containing a space never reached
    // the opener.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://qmx.example/news", k_MakerWebsite}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Refused to open"));
    EXPECT_STREQ(Wexlor::ButtonOpenURL::StaticType().Name().c_str(), "Wexlor.ButtonOpenURL");
    Application::urlOpener = saved;
}

TEST_F(MenuComponentsTest, AnimationTriggerSetsItsBoolWhenItStarts) {
    AnimatorController controller;
    // The parameter's id is the hash of its name, and the single layer with an Idle state gives
    // the animator something to run.
    controller.parameters.push_back(
        {"Wave", Animator::StringToHash("Wave"), AnimatorParameterType::Bool, 0.0f});
    controller.layers.push_back({});
    controller.layers[0].states.push_back({});
    controller.layers[0].states[0].name = "Idle";
    controller.layers[0].states[0].id = Animator::StringToHash("Idle");
    Entity* e = scene->CreateEntity("Dino");
    auto* animator = e->AddComponent<Animator>();
    animator->controller = &controller;
    // The name is set after the component is added but before the first frame, which is early
    // enough because it is read when the component starts.
    e->AddComponent<DoAnimationTrigger>()->trigger = "Wave";
    Frames(2);
    EXPECT_TRUE(animator->GetBool("Wave"));
    LogCapture log;
    // An entity without an Animator is tolerated: the component logs a warning and the frame goes
    // on.
    scene->CreateEntity("Lonely")->AddComponent<DoAnimationTrigger>()->trigger = "Wave";
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no animator"));
}

}  // namespace qmx::test
