// Content values no game can run with are refused as they load, with one error naming the
// file and the key, and do not take effect; sound values are shown in tests/platform/audio.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "../platform/core/EngineFixture.h"
#include "character/Character.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/data/Template.h"
#include "track/TrackManager.h"

namespace qmx::test {
namespace {
namespace fs = std::filesystem;

// Writes one-component template files into a scratch folder, loads them through the shared
// TemplateLibrary and checks what was logged and what the component then holds. Load does the
// writing and loading, returns the error texts and leaves the template in loaded; Loaded then
// reads the component from it, so it reflects the latest Load. One test covers the wording of each
// refusal, the other the values left in the component afterwards.
class ContentValues : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("qmx-values-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would otherwise bring its files
        // into this run.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The library is shared by the whole process, so templates from this folder must not stay
        // in it for the next test.
        TemplateLibrary::Get().Clear();
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    // Loads a template of one component; the errors it logged.
    std::vector<std::string> Load(const std::string& name, const std::string& component) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before Find reads it. The component text is pasted in as it stands and must be
        // valid JSON.
        std::ofstream(dir / (name + ".json")) << R"({"components": [)" + component + "]}";
        TemplateLibrary::Get().SetSearchRoot(dir.string());  // finds the new file
        LogCapture log;
        loaded = TemplateLibrary::Get().Find(name);
        std::vector<std::string> errors;
        for (const auto& l : log.Lines())
            if (l.level == LogLevel::Error) errors.push_back(l.text);
        return errors;
    }
    template <class C>
    C* Loaded() {
        // Null if the template was not found or its root has no such component, which is why the
        // tests assert on it before reading fields.
        return loaded ? loaded->Root()->GetComponent<C>() : nullptr;
    }
    fs::path dir;
    const Template* loaded = nullptr;
};

TEST_F(ContentValues, OutOfBoundsValuesGiveOneErrorNamingFileAndKey) {
    struct Case {
        const char* name;
        const char* component;
        const char* field;   // as the error names it
        const char* detail;  // part of the error
    };
    // The large numbers come in pairs. 2000000000 fits a 32-bit int and fails the upper bound,
    // while 5000000000 exceeds 2147483647 and is reported as out of range. Likewise 1e30 fits a
    // float and fails the bound, but 1e39 is beyond the float maximum of about 3.4e38.
    const Case cases[] = {
        {"ParticlesBelow", R"({"type": "ParticleSystem", "maxParticles": -1})", "maxParticles",
         "must be from 0 to 1000, found -1"},
        {"ParticlesAbove", R"({"type": "ParticleSystem", "maxParticles": 2000000000})",
         "maxParticles", "found 2000000000"},
        {"ParticlesPastInt", R"({"type": "ParticleSystem", "maxParticles": 5000000000})",
         "maxParticles", "out of range"},
        {"FastTrack", R"({"type": "TrackManager", "maxSpeed": 1e30})", "maxSpeed",
         "must be from 0 to 100"},
        {"InfiniteTrack", R"({"type": "TrackManager", "maxSpeed": 1e39})", "maxSpeed",
         "out of range"},
        {"SlowerTop", R"({"type": "TrackManager", "minSpeed": 8, "maxSpeed": 6})", "maxSpeed",
         "must be at least minSpeed (8), found 6"},
        {"NoLanes", R"({"type": "TrackManager", "laneOffset": 0})", "laneOffset",
         "must be from 0.1 to 10"},
        {"EmptyName", R"({"type": "Character", "characterName": ""})", "characterName",
         "a character needs a name"},
        {"MissingName", R"({"type": "Character", "cost": 5})", "characterName",
         "a character needs a name"},
        {"NulName", R"({"type": "Character", "characterName": "Red\u0000mond"})", "characterName",
         "control character U+0000"},
        {"ReversedName", R"({"type": "Character", "characterName": "Red\u202emond"})",
         "characterName", "direction mark U+202E"},
        {"NumberName", R"({"type": "Character", "characterName": 7})", "characterName",
         "expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors = Load(c.name, c.component);
        // An assertion, since errors[0] is read below and an empty list would have none. On
        // failure it ends the test, so later cases do not run.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " / " + errors.back());
        EXPECT_NE(errors[0].find(c.name + std::string(".json")), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("field '" + std::string(c.field) + "'"), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.detail), std::string::npos) << errors[0];
    }
}

TEST_F(ContentValues, RefusedValuesDoNotTakeEffect) {
    Load("Particles", R"({"type": "ParticleSystem", "maxParticles": 2000000000})");
    ASSERT_NE(Loaded<ParticleSystem>(), nullptr);
    // Compared with a freshly built component, so the check still holds if the default changes.
    EXPECT_EQ(Loaded<ParticleSystem>()->maxParticles, ParticleSystem{}.maxParticles);

    // One sound value beside two refused ones: minSpeed keeps its 8, while maxSpeed and laneOffset
    // end at 10 and 1.
    Load("Track", R"({"type": "TrackManager", "minSpeed": 8, "maxSpeed": 1e30, "laneOffset": 0})");
    ASSERT_NE(Loaded<TrackManager>(), nullptr);
    EXPECT_EQ(Loaded<TrackManager>()->minSpeed, 8.0f);
    EXPECT_EQ(Loaded<TrackManager>()->maxSpeed, 10.0f);
    EXPECT_EQ(Loaded<TrackManager>()->laneOffset, 1.0f);
    // Here 6 lies within 0 to 100 but under minSpeed, so maxSpeed ends at 8 and not at the 10 seen
    // above.
    Load("Slower", R"({"type": "TrackManager", "minSpeed": 8, "maxSpeed": 6})");
    EXPECT_EQ(Loaded<TrackManager>()->maxSpeed, 8.0f) << "never below minSpeed";
    // In a raw string \t stays two characters, which JSON decodes to a tab. The whole name is
    // dropped, not just the tab.
    Load("Nameless", R"({"type": "Character", "characterName": "Red\tmond"})");
    ASSERT_NE(Loaded<Character>(), nullptr);
    EXPECT_EQ(Loaded<Character>()->characterName, "");

    EXPECT_TRUE(Load("Fine", R"({"type": "TrackManager", "minSpeed": 5, "maxSpeed": 10,
                                 "laneOffset": 1.5})")
                    .empty());
    // 1.5 differs from the 1 left after a refusal, so it shows the value was really read from the
    // file.
    EXPECT_EQ(Loaded<TrackManager>()->laneOffset, 1.5f);
}

}  // namespace
}  // namespace qmx::test
