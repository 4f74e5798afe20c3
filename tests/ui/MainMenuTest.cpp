/*
 * Drives the main menu scene with simulated frames, taps and drags, then checks its layout, scene
 * loads, hints, profile and analytics. The fixture points the application at a temporary data
 * directory, prepares a profile with the terms accepted, installs the scene files and loads
 * Qmx_Main in place of the base fixture's scene. Tests then find controls by entity name or
 * visible label, act on them, and run frames before reading the result. Profile, mixer, screen
 * size and quality level are static state shared by the whole process, so the order of setup and
 * the resets at the end matter.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../platform/ui/UIFixture.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Analytics.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Template.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Dropdown.h"
#include "profile/PlayerData.h"
#include "ui/LevelLoading.h"
#include "ui/StartButton.h"

namespace qmx::test {

class MainMenuTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        m_SavedDataPath = Application::persistentDataPath;
        // The process id keeps test processes running side by side apart. Tests within one process
        // reuse the same path, hence the removal before the directory is created.
        dataDir = std::filesystem::temp_directory_path() / ("qmx-ui-" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        // Redirected before the profile is created or saved, so that no step below runs against
        // the data directory that was set before.
        Application::persistentDataPath = dataDir.string();
        Analytics::SetFile((dataDir / "analytics.jsonl").string());
        PlayerData::ResetForTests();
        PlayerData::Create();  // as the game's start does
        // The terms notice has tests of its own: here they were accepted before.
        PlayerData::Get().licenceAccepted = true;
        // Written out as well as set in memory, because a test may drop the profile and create it
        // again from the same directory.
        PlayerData::Get().Save();
        Application::contentPath = QMX_TEST_CONTENT_DIR;
        TemplateLibrary::Get().SetSearchRoot(std::string(QMX_TEST_CONTENT_DIR) + "/templates");
        std::string scenes = QMX_TEST_CONTENT_DIR;
        scenes += "/scenes";
        SceneFiles::Install(*engine, scenes);
        // Stand-ins for the game scenes, so that this test needs only the menu.
        for (const char* name : {"Qmx_Runner", "Qmx_Game"})
            engine->RegisterSceneBuilder(name, [name](Scene& s) {
                // The captured pointer refers to a string literal, so it is still valid when the
                // builder runs after this loop has ended. The roots are named Qmx_RunnerRoot and
                // Qmx_GameRoot.
                s.CreateEntity(std::string(name) + "Root");
                return true;
            });
        ASSERT_NE(engine->LoadSceneNow("Qmx_Main"), nullptr);
        scene = nullptr;  // the fixture's scene went with the load
    }
    // The base fixture goes first, while the templates and the profile still exist. Analytics is
    // closed before the directory holding its file is deleted.
    void TearDown() override {
        UITest::TearDown();
        TemplateLibrary::Get().Clear();
        Analytics::Close();
        PlayerData::ResetForTests();
        Application::persistentDataPath = m_SavedDataPath;
        std::filesystem::remove_all(dataDir);
    }
    // Returns the whole file, or an empty string if it can't be opened. It sees what has reached
    // the file, so the exact comparisons below also need events to be written out without waiting
    // for Close.
    std::string ReadAnalytics() {
        std::ifstream in(dataDir / "analytics.jsonl");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Null means either that no such entity was found or that it has no RectTransform.
    RectTransform* Rect(const char* name) {
        Entity* e = engine->Find(name);
        return e ? e->GetComponent<RectTransform>() : nullptr;
    }
    // Allows half a pixel for rounding in the layout: on a 390 wide screen a right edge at 390.4
    // passes and one at 390.6 fails.
    static bool Inside(const UIRect& r, glm::vec2 screen) {
        return r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= screen.x + 0.5f &&
               r.max.y <= screen.y + 0.5f;
    }
    // Strict comparisons let boxes touch: x ranges 0 to 100 and 100 to 200 don't overlap, because
    // 100 < 100 is false.
    static bool Overlap(const UIRect& a, const UIRect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
    std::filesystem::path dataDir;

private:
    // Put back in TearDown, so that later tests in the process don't inherit the path of a deleted
    // directory.
    std::string m_SavedDataPath;
};

TEST_F(MainMenuTest, EveryControlFitsAndNothingOverlapsOnDesktopAndPhone) {
    const glm::ivec2 sizes[] = {{1280, 720}, {1920, 1080}, {390, 844}};
    const char* controls[] = {"Start", "JumpDuck", "SettingsButton", "QuitButton", "WebLink"};
    for (glm::ivec2 size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Screen::width = size.x, Screen::height = size.y;
        // The layout needs a frame at the new size before the rectangles are read.
        Frames(1);
        glm::vec2 screen(size);
        std::vector<std::pair<std::string, UIRect>> boxes;
        for (const char* name : controls) {
            RectTransform* rt = Rect(name);
            ASSERT_NE(rt, nullptr) << name;
            boxes.push_back({name, rt->ScreenRect()});
            // Big enough to hit with a finger on every screen.
            EXPECT_GE(rt->ScreenRect().Size().y, 28.0f) << name;
        }
        for (const char* name : {"Title", "Subtitle"}) {
            // Titles are measured by their drawn text, not their rectangle, so empty space around
            // the words can't count as an overlap. The check for lines keeps an empty title from
            // passing unnoticed.
            Text* t = engine->Find(name)->GetComponent<Text>();
            ASSERT_FALSE(t->Lines().empty()) << name;
            boxes.push_back({name, t->TextBounds()});
        }
        // Labels fit on one line inside their buttons.
        for (const char* name : controls) {
            Text* label = engine->Find(name)->GetComponent<Text>();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->Lines().size(), 1u) << name;
            UIRect inner = label->TextBounds(), outer = Rect(name)->ScreenRect();
            EXPECT_TRUE(inner.min.x >= outer.min.x && inner.max.x <= outer.max.x) << name;
        }
        // Starting j after i compares each pair once: five controls and two titles give 21 pairs
        // per screen size.
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(Inside(boxes[i].second, screen)) << boxes[i].first;
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(boxes[i].second, boxes[j].second))
                    << boxes[i].first << " / " << boxes[j].first;
        }
        // The dialogs fit too.
        for (const char* panel : {"SettingsPanel", "ExitDialog"}) {
            Entity* e = engine->FindScene("Qmx_Main")->FindEntity(panel);
            ASSERT_NE(e, nullptr) << panel;
            // The panel is shown for one frame so that its window, the first child, is laid out at
            // this size. It is hidden again so that the next size starts from the same state.
            e->SetActive(true);
            Frames(1);
            Entity* window = e->Child(0);
            EXPECT_TRUE(Inside(window->GetComponent<RectTransform>()->ScreenRect(), screen))
                << panel;
            e->SetActive(false);
        }
    }
}

TEST_F(MainMenuTest, DesignedControlsAreFoundByTheirLabels) {
    Frames(1);
    glm::vec2 centre;
    // These are the visible texts, not the entity names used above: "Jump & Duck" is on the entity
    // JumpDuck.
    for (const char* label : {"Start", "Jump & Duck", "Settings", "Quit"})
        EXPECT_TRUE(ui.FindControl(label, centre)) << label;
    EXPECT_FALSE(ui.FindControl("Resume", centre)) << "the exit dialog starts hidden";
}

TEST_F(MainMenuTest, StartLoadsTheRunnerBehindTheLoadingScreen) {
    Frames(2);
    glm::vec2 centre;
    ASSERT_TRUE(ui.FindControl("Start", centre));
    Entity* panel = engine->PersistentScene()->FindEntity("LoadingPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetScene(), engine->PersistentScene()) << "the loading screen survives loads";
    EXPECT_FALSE(panel->ActiveSelf());
    Text* progress = panel->FindChild("ProgressText")->GetComponent<Text>();
    Text* hint = panel->FindChild("HintText")->GetComponent<Text>();
    Tap(centre);
    EXPECT_TRUE(panel->ActiveSelf());
    // Searching backwards from position 0 can match nowhere but at the start, so a result of 0
    // means that the text begins with "Hint:".
    EXPECT_EQ(hint->text.rfind("Hint:", 0), 0u);
    std::vector<std::string> shown;
    // The text is recorded before each frame runs, so the first entry is what the tap itself left
    // on screen. Ten frames is the limit, so a load that never finishes fails the check below and
    // doesn't hang the test.
    for (int i = 0; i < 10 && !engine->FindScene("Qmx_Runner"); ++i) {
        shown.push_back(progress->text);
        Frames(1);
    }
    ASSERT_NE(engine->FindScene("Qmx_Runner"), nullptr);
    EXPECT_EQ(engine->FindScene("Qmx_Main"), nullptr) << "the load replaces the menu";
    Frames(1);
    EXPECT_FALSE(panel->ActiveSelf()) << "hidden once the load is done";
    EXPECT_EQ(progress->text, "100%");
    // Two entries mean that at least one frame passed with the runner still absent, so the loading
    // screen had time to be seen.
    EXPECT_GE(shown.size(), 2u);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "0%"), shown.end());
    // The menu comes back with its own copy of the loading screen, which gives way to the first.
    engine->LoadScene("Qmx_Main");
    Frames(2);
    std::vector<LevelLoading*> screens;
    engine->FindObjectsOfType<LevelLoading>(screens);
    EXPECT_EQ(screens.size(), 1u);
}

// Truncation keeps "100%" for a finished load: 0.999 gives 99%, where rounding would give 100%.
// The value 0.9f is stored just under 0.9, so its case makes sure that this tiny error doesn't
// turn 90% into 89%.
TEST(LevelLoadingTest, ProgressShowsTheTruncatedPercentage) {
    struct Case {
        float p;
        const char* want;
    };
    for (Case c : {Case{0.0f, "0%"}, Case{0.3f, "30%"}, Case{0.5f, "50%"}, Case{0.899f, "89%"},
                   Case{0.9f, "90%"}, Case{0.999f, "99%"}, Case{1.0f, "100%"}})
        EXPECT_EQ(LevelLoading::ProgressLabel(c.p), c.want) << c.p;
}

TEST_F(MainMenuTest, HintsAreDrawnAtRandomAndLogged) {
    LevelLoading* loading = engine->FindObjectOfType<LevelLoading>();
    ASSERT_NE(loading, nullptr);
    // A fixed seed makes the hundred draws repeatable, so the check that every hint turned up
    // can't fail by chance.
    Random::InitState(7);
    LogCapture log;
    // Six slots let hint numbers 1 to 5 serve as the index, with slot 0 unused. The two range
    // assertions come before the write and keep it inside the array.
    bool seen[6] = {};
    for (int i = 0; i < 100; ++i) {
        loading->DrawHint();
        ASSERT_GE(loading->hintInt, 1);
        ASSERT_LE(loading->hintInt, 5);
        seen[loading->hintInt] = true;
        EXPECT_EQ(loading->hintText->text, LevelLoading::ShownHint(loading->hintInt));
        // The log quotes the stored text, with no space after "Hint:", while the label shows the
        // spaced form from ShownHint.
        EXPECT_EQ(log.Lines().back().text, "Loading screen hint " +
                                               std::to_string(loading->hintInt) + " of 5: \"" +
                                               LevelLoading::HintText(loading->hintInt) + "\"");
    }
    for (int h = 1; h <= 5; ++h) EXPECT_TRUE(seen[h]) << h;
    EXPECT_STREQ(LevelLoading::HintText(2),
                 "Hint:Swiping backward will allow you to Slide under obstacles.");
    // The screen puts a space after "Hint:".
    EXPECT_EQ(LevelLoading::ShownHint(3),
              "Hint: Using boosters will help you go farther and collect more fruit!");
}

}  // namespace qmx::test

namespace qmx::test {

TEST_F(MainMenuTest, FirstStartIsMarkedOncePerProfile) {
    MarkFirstStart();
    EXPECT_EQ(PlayerData::Get().ftueLevel, 1);
    // Comparing the whole file also shows that loading the menu sent no event of its own.
    EXPECT_EQ(ReadAnalytics(), "{\"event\": \"post_install_action\"}\n");
    MarkFirstStart();
    EXPECT_EQ(ReadAnalytics(), "{\"event\": \"post_install_action\"}\n") << "sent once";
    // Saved: a new start of the application reads ftueLevel 1 and sends nothing.
    PlayerData::ResetForTests();
    // Creating the profile again in the same directory stands for a restart, so the level checked
    // below has to come from the saved file.
    PlayerData::Create();
    MarkFirstStart();
    EXPECT_EQ(PlayerData::Get().ftueLevel, 1);
    EXPECT_EQ(ReadAnalytics(), "{\"event\": \"post_install_action\"}\n");
}

// The settings' volume and quality answer a finger or a mouse: a tap on the slider's track
// and a drag of its handle set the level heard (the game's master level, kept in the profile
// when the settings close and shown again when they reopen); a tap opens the quality list and
// a tap on an entry picks that level. On a desktop window and a phone alike.
TEST_F(MainMenuTest, TheSettingsVolumeAndQualityAnswerATapAndADrag) {
    // An ASSERT inside a lambda leaves the lambda, not the test, so after a missing label the test
    // carries on without the tap.
    auto tapOn = [this](const std::string& label) {
        glm::vec2 at;
        ASSERT_TRUE(ui.FindControl(label, at)) << label;
        Tap(at);
    };
    auto master = [] {
        // If GetFloat writes nothing, the starting value of 1000 remains and fails the check for a
        // nearly silent level.
        float db = 1000.0f;
        AudioMixers::Get("Main")->GetFloat("MasterVolume", db);
        return db;
    };
    Frames(1);
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(390, 844)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Screen::width = size.x, Screen::height = size.y;
        Frames(1);
        tapOn("Settings");
        Slider* volume = engine->Find("VolumeSlider")->GetComponent<Slider>();
        UIRect track = volume->GetEntity()->GetComponent<RectTransform>()->ScreenRect();
        const float y = (track.min.y + track.max.y) / 2.0f;
        Tap({track.min.x + 0.1f * track.Size().x, y});
        EXPECT_LT(volume->value, -15.0f);
        EXPECT_LT(master(), -50.0f) << "a tap near the left end is nearly silent, at once";
        // Drag the handle most of the way right.
        UIRect handle = engine->Find("VolumeSlider")
                            ->FindChild("FillArea")
                            ->FindChild("Handle")
                            ->GetComponent<RectTransform>()
                            ->ScreenRect();
        // The handle's rectangle was read after the tap, which had moved it, so the press lands on
        // its present position.
        glm::vec2 from = (handle.min + handle.max) / 2.0f;
        ui.PointerDown(from);
        Frames(1);
        // Each move gets its own frame, so the slider sees a drag in steps. The release below
        // repeats the last position and so adds no movement.
        for (float f : {0.4f, 0.7f, 0.9f}) {
            ui.PointerMove({track.min.x + f * track.Size().x, y});
            Frames(1);
        }
        ui.PointerUp({track.min.x + 0.9f * track.Size().x, y});
        Frames(1);
        EXPECT_GT(volume->value, 1.0f);
        const float dragged = master();
        EXPECT_GT(dragged, 4.0f) << "the drag turned it up";

        Dropdown* quality = engine->Find("QualityDropdown")->GetComponent<Dropdown>();
        UIRect box = quality->GetEntity()->GetComponent<RectTransform>()->ScreenRect();
        Tap((box.min + box.max) / 2.0f);
        ASSERT_TRUE(quality->IsExpanded()) << "a tap opens the list";
        ASSERT_EQ(quality->VisibleItemCount(), 3u);
        UIRect low = quality->ItemRect(0);
        Tap((low.min + low.max) / 2.0f);
        EXPECT_FALSE(quality->IsExpanded());
        EXPECT_EQ(QualitySettings::level, 0) << "the tapped entry is the level";
        EXPECT_EQ(quality->captionText->text, "Low");
        // Moves the dropdown off the first entry, so that in the pass for the next screen size the
        // tap on "Low" is a change again.
        quality->SetValue(2);

        tapOn("Close");
        // Read back from storage, so the comparison shows that closing the settings saved the
        // level and didn't just set it in memory.
        PlayerData::Reload();
        EXPECT_FLOAT_EQ(PlayerData::Get().masterVolume, dragged) << "kept when the settings close";
        // The slider is put at a wrong value without raising its change event, so the mixer keeps
        // its level and reopening has to correct the slider. The level is four times the slider's
        // value: 6 dB reopens at 1.5.
        volume->SetValueWithoutNotify(0.0f);
        tapOn("Settings");
        EXPECT_FLOAT_EQ(volume->value, dragged / 4.0f) << "reopened at the level heard";
        tapOn("Close");
    }
    // Both settings are static and would otherwise carry over into later tests.
    QualitySettings::level = 2;
    AudioMixers::Get("Main")->ClearFloat("MasterVolume");
}

}  // namespace qmx::test
