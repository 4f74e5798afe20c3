// settings.json: what it keeps, how it survives damage, and the action keys it carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "TempDataDir.h"
#include "platform/data/Json.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "profile/ControlActions.h"
#include "profile/OptionsApply.h"
#include "profile/PlayerOptions.h"

namespace qmx::test {
namespace {

// Replaces any file already at the path. Binary mode keeps the size on disk equal to text.size()
// on every platform, which the size-bound test counts on, and the temporary stream closes at the
// end of the statement, so a Read that follows sees the full text.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own fixture object and so its own TempDataDir, which keeps one test's
// settings.json out of the next.
class PlayerOptionsTest : public ::testing::Test {
protected:
    // The options behind Get() and the key bindings outlive a test. Resetting the options alone
    // would leave the last test's keys bound, so the defaults are applied as well.
    void TearDown() override {
        PlayerOptions::Get() = PlayerOptions{};
        ApplyPlayerOptions(PlayerOptions::Get());
    }
    std::string File() const { return dir.path + "/settings.json"; }
    TempDataDir dir;
};

TEST_F(PlayerOptionsTest, SavedOptionsComeBackAndUnknownKeysSurvive) {
    // A newer game's file: keys this one does not know, at every level.
    Write(File(), R"({"version": 3, "cloudSync": {"id": 7},
        "accessibility": {"reduceMotion": true, "colourFilter": "warm"},
        "controls": {"Jump": {"keys": ["w"], "hold": 2}, "Dash": {"keys": ["x"]}},
        "touchLayout": "sideways"})");
    PlayerOptions o;
    std::string warning;
    ASSERT_TRUE(o.Read(File(), warning)) << warning;
    EXPECT_TRUE(warning.empty());
    EXPECT_TRUE(o.reduceMotion);
    // The file has an accessibility group but no assist in it: a missing known key takes its
    // default and causes no warning.
    EXPECT_FALSE(o.assist);
    EXPECT_EQ(o.touchLayout, TouchLayout::Sideways);
    EXPECT_EQ(o.keys["Jump"], std::vector<Key>{Key::W});
    o.assist = true;
    o.keys["Slide"] = {Key::S};
    // Save takes no path; it writes back to the file that Read was given.
    ASSERT_TRUE(o.Save());
    EXPECT_FALSE(std::filesystem::exists(File() + ".tmp")) << "replaced through a rename";

    // Parsed as plain JSON because PlayerOptions has no members for the unknown keys, so reading
    // the file back through it could not show that they survived.
    Json saved = *ParseJson(ReadAll(File()), nullptr);
    EXPECT_EQ(saved["version"], PlayerOptions::k_Version);
    EXPECT_EQ(saved["cloudSync"]["id"], 7);
    EXPECT_EQ(saved["accessibility"]["colourFilter"], "warm");
    EXPECT_EQ(saved["accessibility"]["assist"], true);
    // Unknown keys are kept at two depths here: an extra field inside a known action, and in the
    // next line a whole action the game does not have.
    EXPECT_EQ(saved["controls"]["Jump"]["hold"], 2);
    EXPECT_EQ(saved["controls"]["Dash"]["keys"][0], "x");
    EXPECT_EQ(saved["controls"]["Slide"]["keys"][0], "s");

    PlayerOptions again;
    ASSERT_TRUE(again.Read(File(), warning));
    EXPECT_TRUE(again.assist && again.reduceMotion);
    EXPECT_TRUE(again.assistScores.empty());
    EXPECT_EQ(again.keys["Slide"], std::vector<Key>{Key::S});
    // Reset drops the player's keys (and only those).
    again.ResetControls();
    ASSERT_TRUE(again.Save());
    saved = *ParseJson(ReadAll(File()), nullptr);
    // The whole controls object is emptied, so Dash and Jump's hold go too, while unknown keys
    // outside it stay.
    EXPECT_TRUE(saved["controls"].empty());
    EXPECT_EQ(saved["cloudSync"]["id"], 7);
}

// The Assist marks of the boards come back after a restart, and a hand-made list longer than
// the table is cut to the table's size.
TEST_F(PlayerOptionsTest, AssistScoresComeBack) {
    PlayerOptions o;
    // Quotes, a non-ASCII letter, a negative score and a repeated entry: the lists are compared
    // whole, so order and duplicates must survive as well.
    o.assistScores = {{"Ann", 90}, {"Bo \"the\" ü", -5}, {"Ann", 90}};
    // These options were never read from a file, so the path is given explicitly.
    ASSERT_TRUE(o.SaveTo(File()));
    PlayerOptions back;
    std::string warning;
    ASSERT_TRUE(back.Read(File(), warning)) << warning;
    EXPECT_EQ(back.assistScores, o.assistScores);

    Json many = Json::array();
    // R0 to R13 with rising scores. The cut goes by position, not by score: R0 to R9 stay, and R13
    // is dropped although its score is the highest.
    for (int i = 0; i < 14; ++i) many.push_back({{"name", "R" + std::to_string(i)}, {"score", i}});
    Write(File(), Json({{"version", 1}, {"assistScores", many}}).dump());
    // The same object is read into again, so this also shows that Read replaces the three earlier
    // entries instead of adding to them.
    ASSERT_TRUE(back.Read(File(), warning)) << warning;
    ASSERT_EQ(back.assistScores.size(), PlayerOptions::k_MaxAssistScores);
    EXPECT_EQ(back.assistScores.back(), (HighscoreEntry{"R9", 9}));
}

TEST_F(PlayerOptionsTest, AMissingFileIsTheDefaultsAndADamagedOneWarnsOnce) {
    PlayerOptions o;
    std::string warning;
    // False alone does not mean damage. The caller tells a missing file from a bad one by whether
    // the warning is empty.
    EXPECT_FALSE(o.Read(File(), warning));
    EXPECT_TRUE(warning.empty()) << "no file is no fault";
    // One bad value refuses the whole file, even when the rest is sound. The scores must be whole
    // numbers that fit an int: 9.5 has a fraction, and 2147483648 is one past the largest.
    const char* damaged[] = {
        "{\"version\": 1, \"accessibility\": {\"assist\": tru",  // cut short
        "[1, 2]",
        "{\"accessibility\": {\"assist\": true}}",  // no version
        "{\"version\": 1, \"accessibility\": {\"assist\": \"yes\"}}",
        "{\"version\": 1, \"touchLayout\": \"diagonal\"}",
        "{\"version\": 1, \"controls\": {\"Jump\": {\"keys\": [\"hyperspace\"]}}}",
        "{\"version\": 1, \"controls\": {\"Jump\": {\"keys\": []}}}",
        "{\"version\": 1, \"assistScores\": {\"Ann\": 90}}",
        "{\"version\": 1, \"assistScores\": [{\"name\": \"Ann\"}]}",
        "{\"version\": 1, \"assistScores\": [{\"name\": \"Ann\", \"score\": 9.5}]}",
        "{\"version\": 1, \"assistScores\": [{\"name\": \"Ann\", \"score\": 2147483648}]}",
        "{\"version\": 1, \"assistScores\": [{\"name\": 7, \"score\": 90}]}",
    };
    for (const char* text : damaged) {
        Write(File(), text);
        PlayerOptions d;
        // Set beforehand so that the check for false below proves Read put the default back,
        // rather than leaving the object untouched.
        d.assist = true;
        // The string is shared by all rounds; an earlier round's message would otherwise satisfy
        // the find below.
        warning.clear();
        EXPECT_FALSE(d.Read(File(), warning)) << text;
        EXPECT_NE(warning.find("using the default options"), std::string::npos) << text;
        EXPECT_FALSE(d.assist) << text;
        EXPECT_TRUE(d.keys.empty()) << text;
        EXPECT_TRUE(d.assistScores.empty()) << text;
        // The next save replaces it with a good file.
        ASSERT_TRUE(d.Save());
        EXPECT_TRUE(d.Read(File(), warning)) << text;
    }
    // save.bin is not this file's business.
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/save.bin"));
}

// A settings file far past anything the game writes is not read into memory: one warning,
// the defaults. One at the bound is still read.
TEST_F(PlayerOptionsTest, ASettingsFileLargerThanItsBoundIsRefusedWithOneWarning) {
    const std::string body = R"({"version": 1, "accessibility": {"assist": true}})";
    struct Case {
        size_t bytes;
        bool read;
    };
    // The bound itself is allowed and one byte more is not; the last case is 62914560 bytes.
    for (Case c : {Case{k_MaxSettingsFileBytes, true}, Case{k_MaxSettingsFileBytes + 1, false},
                   Case{60u << 20, false}}) {
        SCOPED_TRACE(c.bytes);
        // Trailing spaces are legal JSON, so the content stays valid and only the size can cause a
        // refusal. The subtraction is unsigned, so each case must be at least as long as the body.
        Write(File(), body + std::string(c.bytes - body.size(), ' '));
        PlayerOptions o;
        std::string warning;
        EXPECT_EQ(o.Read(File(), warning), c.read) << warning;
        // The file says true and the default is false, so this value shows which of the two was
        // used.
        EXPECT_EQ(o.assist, c.read);
        if (!c.read) {
            EXPECT_NE(
                warning.find("is larger than " + std::to_string(k_MaxSettingsFileBytes) + " bytes"),
                std::string::npos)
                << warning;
            EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line";
        }
    }
}

TEST_F(PlayerOptionsTest, PlayerKeysBindTheActionsAndConflictsAreNamed) {
    InputSystem input;  // the game's actions are bound as it is made
    const std::vector<PadButton> jumpPads{PadButton::A, PadButton::DpadUp, PadButton::StickUp};
    // The vectors are compared in order: the default keys come first, the WASD letter last.
    EXPECT_EQ(Input::ButtonKeys("Jump"), (std::vector<Key>{Key::Up, Key::Space, Key::W}));
    EXPECT_EQ(Input::ButtonPads("Jump"), jumpPads);
    PlayerOptions& o = PlayerOptions::Get();
    EXPECT_TRUE(ControlActions::Conflicts(o, "Jump").empty());
    o.keys["Jump"] = {Key::W};
    o.keys["Slide"] = {Key::W};
    // Changing o.keys does not rebind anything by itself; the bindings follow only once the
    // options are applied.
    ApplyPlayerOptions(o);
    EXPECT_EQ(Input::ButtonKeys("Jump"), std::vector<Key>{Key::W});
    // Conflicts looks at the options, leaves out the action asked about, and reports the clash
    // from either side.
    EXPECT_EQ(ControlActions::Conflicts(o, "Jump"), std::vector<std::string>{"Slide"});
    EXPECT_EQ(ControlActions::Conflicts(o, "Slide"), std::vector<std::string>{"Jump"});
    EXPECT_TRUE(ControlActions::Conflicts(o, "Left").empty());
    // A restart: the saved keys are loaded and every new input system takes them.
    o.SaveTo(File());
    // Emptied first, so that the keys checked below can only have come from the file.
    o = PlayerOptions{};
    // Load takes the directory, not the file path, and fills the shared options. It runs before
    // the new input system is made, since that binds its actions from them.
    PlayerOptions::Load(dir.path);
    InputSystem restarted;
    EXPECT_EQ(Input::ButtonKeys("Jump"), std::vector<Key>{Key::W});
    EXPECT_EQ(Input::ButtonPads("Jump"), jumpPads) << "the pad buttons stay";
}

// WASD plays besides the arrows while an action keeps its default keys; a rebound action has
// only the player's keys, and a letter the player gave one action leaves the others.
TEST_F(PlayerOptionsTest, WasdGoesWithTheDefaultKeysUntilThePlayerTakesALetter) {
    InputSystem input;
    using Keys = std::vector<Key>;
    // player holds the overrides; the four lists are the complete bindings expected afterwards, in
    // order.
    struct Case {
        const char* name;
        std::map<std::string, Keys> player;
        Keys left, right, jump, slide;
    };
    // In "jump on A", Jump loses Up, Space and W and has only A. Left gives up A but keeps its
    // arrow, and Right and Slide are unchanged. The freed W goes to no other action.
    const Case cases[] = {
        {"defaults",
         {},
         {Key::Left, Key::A},
         {Key::Right, Key::D},
         {Key::Up, Key::Space, Key::W},
         {Key::Down, Key::S}},
        {"jump on A",
         {{"Jump", {Key::A}}},
         {Key::Left},
         {Key::Right, Key::D},
         {Key::A},
         {Key::Down, Key::S}},
        {"slide on Q",
         {{"Slide", {Key::Q}}},
         {Key::Left, Key::A},
         {Key::Right, Key::D},
         {Key::Up, Key::Space, Key::W},
         {Key::Q}},
    };
    PlayerOptions& o = PlayerOptions::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole map is replaced, so "slide on Q" starts without the earlier Jump override and
        // Jump has its three default keys again.
        o.keys = c.player;
        ApplyPlayerOptions(o);
        EXPECT_EQ(Input::ButtonKeys("Left"), c.left);
        EXPECT_EQ(Input::ButtonKeys("Right"), c.right);
        EXPECT_EQ(Input::ButtonKeys("Jump"), c.jump);
        EXPECT_EQ(Input::ButtonKeys("Slide"), c.slide);
        // Holds for "jump on A" too: Left's alternate A yields to the player's choice instead of
        // counting as a clash.
        EXPECT_TRUE(ControlActions::Conflicts(o, "Left").empty()) << "alternates clash with none";
    }
    o.keys.clear();
}

}  // namespace
}  // namespace qmx::test
