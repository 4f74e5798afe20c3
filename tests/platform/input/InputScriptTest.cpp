// The input script: its grammar (a table of good and bad lines) and its timing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Probes.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptPlayer.h"
#include "platform/input/ScriptTargets.h"
#include "platform/input/VirtualInput.h"

namespace qmx::test {
namespace {

// Checks what ParseInputScript makes of single lines, then plays whole scripts through a
// ScriptPlayer in an engine stepped frame by frame. In the timing tests Play parses the script,
// builds a player on the InputSystem's virtual input and adds it as a provider; Frames then moves
// time on, and the results are read back through Input, as game code would. Waits given in seconds
// are counted in frames of 1/30 s, except for wait-file. Screen, Probes, ScriptTargets and the
// quit request are global, so the fixture resets them around each test.
ScriptEvent ParseOne(const std::string& line) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(line, events, error)) << line << ": " << error;
    EXPECT_EQ(events.size(), 1u) << line;
    // An empty result has already failed the expectation above; a default event lets the caller go
    // on without indexing an empty vector.
    return events.empty() ? ScriptEvent{} : events[0];
}

TEST(InputScriptParse, GoodLines) {
    ScriptEvent e = ParseOne("@12 tap");
    EXPECT_FALSE(e.relative);
    EXPECT_EQ(e.frame, 12);
    EXPECT_EQ(e.op, ScriptOp::Tap);
    EXPECT_FALSE(e.hasPoint);

    // Blanks before the time, a tab between words and a comment at the end are all accepted in one
    // line.
    e = ParseOne("  +3\ttap 10 20.5   # the corner");
    EXPECT_TRUE(e.relative);
    EXPECT_EQ(e.frame, 3);
    EXPECT_TRUE(e.hasPoint);
    EXPECT_EQ(e.point, glm::vec2(10, 20.5f));

    // A swipe without a length runs 200 pixels. Directions have y pointing up, so "up" is (0, 1).
    e = ParseOne("@1 swipe left");
    EXPECT_EQ(e.op, ScriptOp::Swipe);
    EXPECT_EQ(e.direction, glm::vec2(-1, 0));
    EXPECT_EQ(e.pixels, 200.0f);
    e = ParseOne("@1 swipe up 350");
    EXPECT_EQ(e.direction, glm::vec2(0, 1));
    EXPECT_EQ(e.pixels, 350.0f);

    e = ParseOne("+0 key escape");
    EXPECT_EQ(e.op, ScriptOp::Key);
    EXPECT_EQ(e.key, Key::Escape);
    e = ParseOne("+0 hold down 12");
    EXPECT_EQ(e.op, ScriptOp::Hold);
    EXPECT_EQ(e.key, Key::Down);
    EXPECT_EQ(e.frames, 12);

    // An unquoted label runs to the end of the line, with its spaces and symbols.
    e = ParseOne("@5 press Jump & Duck");
    EXPECT_EQ(e.op, ScriptOp::Press);
    EXPECT_EQ(e.text, "Jump & Duck");
    e = ParseOne("@5 press? Run!");
    EXPECT_EQ(e.op, ScriptOp::PressOptional);
    EXPECT_EQ(e.text, "Run!");
    e = ParseOne("@5 press \"Run again\"");
    EXPECT_EQ(e.text, "Run again");
    EXPECT_EQ(e.within, "");
    // A row's button: "in" and the row's text, either side quoted or not.
    struct Row {
        const char* line;
        const char* text;
        const char* within;
    };
    // An unquoted "in" parts the label from the row's text, so a label that holds the word itself
    // needs quotes: "Sign in" stays whole, with or without a row after it.
    for (Row r : {Row{"@5 press Buy in Life", "Buy", "Life"},
                  Row{"@5 press Buy in \"Party Hat\"", "Buy", "Party Hat"},
                  Row{"@5 press? \"Sign in\" in Account", "Sign in", "Account"},
                  Row{"@5 press \"Sign in\"", "Sign in", ""}}) {
        e = ParseOne(r.line);
        EXPECT_EQ(e.text, r.text) << r.line;
        EXPECT_EQ(e.within, r.within) << r.line;
    }

    // Without the C++ escapes the line reads: text "Rex #1 \"the fast\"". A # inside the quotes is
    // text, \" is a quote mark, and the # after the closing quote starts a comment.
    e = ParseOne("+1 text \"Rex #1 \\\"the fast\\\"\"  # comment after the text");
    EXPECT_EQ(e.op, ScriptOp::Text);
    EXPECT_EQ(e.text, "Rex #1 \"the fast\"");

    e = ParseOne("+1 set MusicSlider 0.25");
    EXPECT_EQ(e.op, ScriptOp::Set);
    EXPECT_EQ(e.text, "MusicSlider");
    EXPECT_EQ(e.value, 0.25f);

    // A wait without a limit of its own gets 30 seconds.
    e = ParseOne("+0 wait-state Game");
    EXPECT_EQ(e.op, ScriptOp::WaitState);
    EXPECT_EQ(e.text, "Game");
    EXPECT_EQ(e.seconds, 30.0f);
    e = ParseOne("+0 wait-scene Qmx_Runner 5");
    EXPECT_EQ(e.op, ScriptOp::WaitScene);
    EXPECT_EQ(e.seconds, 5.0f);

    // nav presses the keys a player would.
    for (auto [word, key] : {std::pair{"up", Key::Up},
                             {"left", Key::Left},
                             {"ok", Key::Enter},
                             {"back", Key::Escape}}) {
        e = ParseOne(std::string("+2 nav ") + word);
        EXPECT_EQ(e.op, ScriptOp::Nav);
        EXPECT_EQ(e.key, key) << word;
    }

    e = ParseOne("@900 quit");
    EXPECT_EQ(e.op, ScriptOp::Quit);
}

TEST(InputScriptParse, ALineLongerThan4096BytesIsRefusedNotCopied) {
    // The second line is a little over 10 MiB (10 << 20 bytes). The whole message is compared
    // below, so the error can't carry any of the line's text.
    std::string script = "@1 tap\n@2 press " + std::string(10 << 20, 'x') + "\n";
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(script, events, error));
    EXPECT_EQ(error, "line 2: longer than 4096 characters");
}

TEST(InputScriptParse, BadLinesNameTheirLine) {
    struct Case {
        // A std::string, not a char pointer, because one case holds a zero byte and needs its
        // length given: "@1 tap " is 7 bytes and the zero is the eighth.
        std::string line;
        const char* why;
    } cases[] = {
        {"tap", "expected a time"},
        {"12 tap", "expected a time"},
        {"@x tap", "expected a time"},
        {"@-1 tap", "expected a time"},
        {"@1", "missing command"},
        {"@1 jump", "unknown command 'jump'"},
        {"@1 tap 10", "both X and Y"},
        {"@1 tap 10 y", "two numbers"},
        {"@1 tap 1 2 3", "wrong number of arguments"},
        {"@1 swipe", "wrong number of arguments"},
        {"@1 swipe sideways", "swipe direction"},
        {"@1 swipe up -5", "positive number of pixels"},
        {"@1 key", "wrong number of arguments"},
        {"@1 key hyperspace", "unknown key 'hyperspace'"},
        {"@1 hold space", "wrong number of arguments"},
        {"@1 hold space 0", "from 1 to 108000"},
        {"@1 hold space 108001", "from 1 to 108000"},
        {"@1 hold space 2147483647", "from 1 to 108000"},
        {"@1 hold space 99999999999999999999", "from 1 to 108000"},
        {"@1 hold space -3", "from 1 to 108000"},
        {"@1 press", "needs the name or label"},
        {"@1 press? # nothing", "needs the name or label"},
        {"@1 press Buy in", "text of a row"},
        {"@1 text hello", "double quotes"},
        {"@1 text \"open", "missing closing quote"},
        {"@1 text \"a\" b", "after the closing quote"},
        {"@1 set MusicSlider", "wrong number of arguments"},
        {"@1 set MusicSlider loud", "needs a number"},
        {"@1 wait-state", "wrong number of arguments"},
        {"@1 wait-scene Qmx_Main soon", "positive number"},
        {"@1 quit now", "wrong number of arguments"},
        // Numbers that are not finite, or past any real script: never waits forever.
        {"@1 wait-state Loadout inf", "positive number, at most 3600"},
        {"@1 wait-state Loadout nan", "positive number, at most 3600"},
        {"@1 wait-scene Qmx_Main 1e30", "positive number, at most 3600"},
        {"@1 swipe left nan", "positive number of pixels, at most 100000"},
        {"@1 swipe left infinity", "positive number of pixels, at most 100000"},
        {"@1 swipe left 1e9", "positive number of pixels, at most 100000"},
        {"@1 tap nan 5", "two numbers"},
        {"@1 tap 0x10 5", "two numbers"},
        {"@1 set MusicSlider -inf", "needs a number"},
        {"@1 press \x01Start", "control character (byte 1)"},
        {std::string("@1 tap \0", 8), "control character (byte 0)"},
        {"@1 nav", "wrong number of arguments"},
        {"@1 nav forward", "nav takes up, down"},
    };
    for (const Case& c : cases) {
        std::string script = "# header\n\n@0 tap\n" + c.line + "\n@99 quit\n";
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(script, events, error)) << c.line;
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with the line number.
        EXPECT_EQ(error.rfind("line 4: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.line << " -> " << error;
        EXPECT_TRUE(events.empty());
    }
}

// Plays scripts against a live InputSystem. The 1000 by 600 screen puts the centre, where touches
// without a point begin, at (500, 300).
class ScriptTimingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->AddSystem(&input);
        Application::ResetQuit();
        Screen::width = 1000;
        Screen::height = 600;
    }
    void TearDown() override {
        // The input system was given a bare pointer, so the player is taken out before the fixture
        // frees it.
        input.RemoveProvider(player.get());
        engine->RemoveSystem(&input);
        ScriptTargets::Clear();
        Probes::Remove("topState");
        Application::ResetQuit();
        Screen::width = 1280;
        Screen::height = 720;
        EngineTest::TearDown();
    }
    // Starts a script under the name test.txt, which error messages quote. A second call frees the
    // earlier player, so that one must be removed from the input first, as the wait-file test
    // does.
    void Play(const std::string& script) {
        std::vector<ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(ParseInputScript(script, events, error)) << error;
        player = std::make_unique<ScriptPlayer>(std::move(events), input.Virtual(), "test.txt");
        input.AddProvider(player.get());
    }
    // Frames on which a touch began, up to `frames`.
    std::vector<int> BeganFrames(int frames) {
        // A frame number is listed once for each touch that began on it, so three taps on one
        // frame give three entries.
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            for (int t = 0; t < Input::touchCount(); ++t)
                if (Input::GetTouch(t).phase == TouchPhase::Began) out.push_back(Time::frameCount);
        }
        return out;
    }
    InputSystem input;
    std::unique_ptr<ScriptPlayer> player;
};

TEST_F(ScriptTimingTest, AbsoluteAndRelativeFrames) {
    // A relative time counts from the frame on which the line before it ran: 3 + 4 = 7. Frame 5
    // has gone by then, so the third tap also runs on 7, and +0 puts the fourth there as well.
    Play("@3 tap\n+4 tap\n@5 tap   # already past: at once\n+0 tap 1 2\n");
    std::vector<int> began = BeganFrames(12);
    EXPECT_EQ(began, (std::vector<int>{3, 7, 7, 7}));
    EXPECT_TRUE(player->Finished());
}

TEST_F(ScriptTimingTest, TapIsBeganThenEndedAtTheCentre) {
    // A tap lasts two frames, one for Began and one for Ended, at the same place. The left mouse
    // button follows the touch.
    Play("@2 tap\n");
    Frames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(500, 300));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(500, 300));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(ScriptTimingTest, SwipeOverThreeFramesFromTheCentre) {
    // The touch covers half the distance on each of the two frames after it begins: 300 pixels
    // right from x = 500 gives 650, then 800. The second swipe starts on frame 1 + 3 = 4, straight
    // after the first has ended, and takes the default 200 pixels down, from y = 300 to 100.
    Play("@1 swipe right 300\n+3 swipe down\n");
    std::vector<std::pair<TouchPhase, glm::vec2>> seen;
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        if (Input::touchCount() == 1)
            seen.push_back({Input::GetTouch(0).phase, Input::GetTouch(0).position});
        else
            seen.push_back({TouchPhase::Stationary, {-1, -1}});
    }
    std::vector<std::pair<TouchPhase, glm::vec2>> want = {
        {TouchPhase::Began, {500, 300}},    {TouchPhase::Moved, {650, 300}},
        {TouchPhase::Ended, {800, 300}},    {TouchPhase::Began, {500, 300}},
        {TouchPhase::Moved, {500, 200}},    {TouchPhase::Ended, {500, 100}},
        {TouchPhase::Stationary, {-1, -1}},
    };
    EXPECT_EQ(seen, want);
}

TEST_F(ScriptTimingTest, KeyAndHold) {
    Play("@2 key escape\n+2 hold space 4\n+1 key a\n");
    // One character is added per frame, so the character at index i belongs to frame i + 1. Escape
    // shows on frame 2, space on frames 4 to 7, and A on frame 5 while space is still held.
    std::string escape, space, a;
    for (int i = 0; i < 9; ++i) {
        Frames(1);
        escape += Input::GetKey(Key::Escape) ? 'x' : '.';
        space += Input::GetKey(Key::Space) ? 'x' : '.';
        a += Input::GetKeyDown(Key::A) ? 'x' : '.';
    }
    EXPECT_EQ(escape, ".x.......");
    EXPECT_EQ(space, "...xxxx..");
    EXPECT_EQ(a, "....x....");  // +1 counts from where the hold began
}

TEST_F(ScriptTimingTest, PressTapsTheControlOnceItAppears) {
    int asked = 0;
    // Takes the place of the lookup of controls on screen. Returning nullopt means that the
    // control isn't there yet, and the press asks again on the next frame.
    ScriptTargets::findControl = [&](const std::string& text,
                                     const std::string&) -> std::optional<glm::vec2> {
        ++asked;
        if (text == "Start" && Time::frameCount >= 10) return glm::vec2(120, 80);
        return std::nullopt;
    };
    Play("@2 press Start\n+2 tap\n");
    std::vector<int> began;
    std::vector<glm::vec2> where;
    for (int i = 0; i < 14; ++i) {
        Frames(1);
        for (int t = 0; t < Input::touchCount(); ++t)
            if (Input::GetTouch(t).phase == TouchPhase::Began) {
                began.push_back(Time::frameCount);
                where.push_back(Input::GetTouch(t).position);
            }
    }
    // The tap's +2 counts from frame 10, when the press found its control, and not from frame 2,
    // when it began to look.
    EXPECT_EQ(began, (std::vector<int>{10, 12}));
    EXPECT_EQ(where[0], glm::vec2(120, 80));
    EXPECT_EQ(asked, 9);  // frames 2..10
    EXPECT_FALSE(Application::IsQuitRequested());
}

TEST_F(ScriptTimingTest, PressThatFindsNothingFailsWithStatus3After30Seconds) {
    LogCapture log;
    Play("@1 press Missing\n+1 tap\n");
    Frames(900);  // waiting from frame 1: 899 frames = 29.97 s
    EXPECT_FALSE(Application::IsQuitRequested());
    // Frame 901 is 900 frames after the wait began, which is the full 30 seconds.
    Frames(1);
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::ExitCode(), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "test.txt line 1: no control \"Missing\""));
    EXPECT_TRUE(player->Failed());
    EXPECT_TRUE(BeganFrames(5).empty());  // nothing after a failure
}

TEST_F(ScriptTimingTest, OptionalPressGoesOnAfterTwoSeconds) {
    // Running out of time is no failure for an optional press, so the script goes on, and the
    // tap's +1 counts from the frame on which the press gave up.
    Play("@1 press? Maybe\n+1 tap\n");
    std::vector<int> began = BeganFrames(70);
    EXPECT_EQ(began, (std::vector<int>{62}));  // gave up on frame 61 (60 frames = 2 s)
    EXPECT_FALSE(Application::IsQuitRequested());
}

// wait-file counts real seconds: another process (a test's server) decides when it is there.
TEST_F(ScriptTimingTest, WaitFileHoldsTheScriptUntilTheFileIsThereInRealTime) {
    const std::string path =
        ::testing::TempDir() + "qmx-wait-file-" + std::to_string(::getpid()) + ".go";
    // A file left by an earlier run would end the wait at once.
    std::remove(path.c_str());
    Play("@1 wait-file " + path + " 30\n+0 tap\n");
    EXPECT_TRUE(BeganFrames(90).empty());  // three seconds of game time: still waiting
    EXPECT_FALSE(Application::IsQuitRequested());
    // An empty file is enough: the wait asks only that the file is there.
    std::fclose(std::fopen(path.c_str(), "w"));
    EXPECT_EQ(BeganFrames(3).size(), 1u);
    std::remove(path.c_str());

    // The second half lets the limit run out. The quit request is cleared and the first player
    // removed before Play replaces it.
    Application::ResetQuit();
    input.RemoveProvider(player.get());
    Play("@1 wait-file " + path + ".missing 0.2\n");
    Frames(3);
    EXPECT_FALSE(Application::IsQuitRequested());
    // No frame runs during the sleep, yet the 0.2 s limit passes, so the very next frame fails the
    // script. Counted in game time, four frames would be only 0.13 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Frames(1);
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::ExitCode(), 3);
}

TEST_F(ScriptTimingTest, WaitStateAndTextAndSet) {
    std::string state = "Loadout";
    // The probe reads state by reference, so changing the variable later is what ends the wait.
    Probes::Set("topState", [&] { return state; });
    std::string typed;
    std::pair<std::string, float> slider;
    ScriptTargets::setFocusedText = [&](const std::string& t) {
        typed = t;
        return true;
    };
    ScriptTargets::setSlider = [&](const std::string& n, float v) {
        slider = {n, v};
        return true;
    };
    Play("@1 wait-state Game\n+0 text \"Rex\"\n+1 set SFXSlider 0.5\n+0 wait-state GameOver 1\n");
    Frames(5);
    EXPECT_EQ(typed, "");
    state = "Game";
    // The wait ends on this frame, the sixth, and the text with its +0 runs on it too. The
    // slider's +1 falls on the seventh.
    Frames(1);
    EXPECT_EQ(typed, "Rex");
    EXPECT_EQ(slider.first, "");
    Frames(1);
    EXPECT_EQ(slider, std::make_pair(std::string("SFXSlider"), 0.5f));
    // The second wait begins on frame 7, with the slider, so its 30 frames end on frame 37, the
    // last one run here.
    Frames(30);  // the second wait gives up after 1 s: the run fails
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::ExitCode(), 3);
}

TEST_F(ScriptTimingTest, WaitSceneAndQuit) {
    // The limit of 2 seconds is 60 frames, so the ten frames below stay well inside it.
    Play("@1 wait-scene Other 2\n+5 quit\n");
    Frames(10);
    EXPECT_FALSE(Application::IsQuitRequested());
    engine->CreateScene("Other");
    engine->SetActiveScene(engine->FindScene("Other"));
    // The scene is seen on frame 11, so +5 puts the quit on frame 16: these five frames end on 15,
    // one short of it.
    Frames(5);
    EXPECT_FALSE(Application::IsQuitRequested());
    Frames(1);
    EXPECT_TRUE(Application::IsQuitRequested());
    // A quit asked for by the script ends with status 0, while a wait or press that runs out of
    // time ends with 3.
    EXPECT_EQ(Application::ExitCode(), 0);
}

}  // namespace
}  // namespace qmx::test
