/*
 * Runs JSON text through ParseJson, Template::FromJson and, for the good case, Scene::Instantiate,
 * and checks what comes out at the end. Two small settings types, one nested in a list of the
 * other, give the loader numbers, text, a colour and entity references to fill in. The good
 * template is instantiated twice, since only a second copy shows whether references lead into the
 * copy or somewhere shared. The bad ones must still yield a template while logging where the fault
 * is, so their JSON has to be well formed.
 */
#include <gtest/gtest.h>

#include "../core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"
#include "platform/data/Template.h"

namespace qmx::test {

// Used as a list element in Spawner, so that settings and references are also read one level down,
// under paths such as slots[0].offset.
struct Slot {
    float offset = 0.0f;
    Ref<Entity> spot;
    static void DeclareSettings(Settings<Slot>& s) {
        s.Field("offset", &Slot::offset).Field("spot", &Slot::spot);
    }
};

// The defaults matter to the test: a field left out of the JSON must keep its default, as speed
// does with 1.5.
class Spawner : public Component {
    QMX_COMPONENT(Spawner)
    int count = 3;
    float speed = 1.5f;
    std::string label = "none";
    glm::vec4 colour{1.0f};
    Ref<Entity> target;
    std::vector<Slot> slots;
    int runtimeOnly = 0;  // not a setting: never copied
    // The strings are the JSON keys. A key not declared here is reported as unknown, and a member
    // not declared here can't be set from a template.
    static void DeclareSettings(Settings<Spawner>& s) {
        s.Field("count", &Spawner::count)
            .Field("speed", &Spawner::speed)
            .Field("label", &Spawner::label)
            .Field("colour", &Spawner::colour)
            .Field("target", &Spawner::target)
            .Field("slots", &Spawner::slots);
    }
};
// Makes the type known by name, which is how "type": "Spawner" in the JSON finds it.
QMX_REGISTER_COMPONENT(Spawner)

namespace {

// References use the id "end", while the test looks the child up by its name "End". The last two
// digits of the colour are alpha: 80 in hex is 128, so 128/255 or about 0.5.
const char* k_Template = R"({
  // comments are allowed
  "name": "Segment",
  "components": [ { "type": "Spawner", "count": 7, "label": "x", "colour": "#ff000080",
                    "target": "end", "slots": [ { "offset": 2.5, "spot": "end" } ] } ],
  "children": [
    { "name": "Start", "position": [0, 0, 0] },
    { "name": "End", "id": "end", "position": [0, 0, 20], "rotation": [0, 90, 0] }
  ]
})";

TEST_F(EngineTest, TemplateCopiesSettingsAndRemapsInnerReferences) {
    std::string error;
    auto json = ParseJson(k_Template, &error);
    ASSERT_TRUE(json) << error;
    auto t = Template::FromJson("Segment", *json, "segment.json");
    ASSERT_TRUE(t);
    // glm::quat takes w first, so this is no rotation. The End child at z 20 then lands at (5, 0,
    // 20) in the world.
    Entity* a = scene->Instantiate(*t, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    Entity* b = scene->Instantiate(*t);
    auto* sa = a->GetComponent<Spawner>();
    auto* sb = b->GetComponent<Spawner>();
    ASSERT_TRUE(sa && sb);
    EXPECT_EQ(sa->count, 7);
    EXPECT_FLOAT_EQ(sa->speed, 1.5f);  // default kept
    EXPECT_EQ(sa->label, "x");
    EXPECT_NEAR(sa->colour.a, 128.0f / 255.0f, 1e-4);
    // The reference points at each copy's own child, not the prototype.
    EXPECT_EQ(sa->target.Get(), a->FindChild("End"));
    // Checked on both copies: a reference still tied to one shared entity could match at most one
    // of them.
    EXPECT_EQ(sb->target.Get(), b->FindChild("End"));
    EXPECT_EQ(sa->slots.at(0).spot.Get(), a->FindChild("End"));
    EXPECT_FLOAT_EQ(sa->slots[0].offset, 2.5f);
    EXPECT_NEAR(a->FindChild("End")->Position().z, 20.0f, 1e-4);
    EXPECT_NEAR(a->FindChild("End")->Position().x, 5.0f, 1e-4);
    EXPECT_EQ(a->SourceTemplate(), t.get());
    // Children carry the template they came from too, not just the root.
    EXPECT_EQ(a->FindChild("End")->SourceTemplate(), t.get());
    ASSERT_EQ(a->ChildCount(), 2u);
    EXPECT_EQ(a->Child(0)->name, "Start");
}

struct BadCase {
    const char* name;  // names the case in the test list
    const char* json;
    const char* expect;  // part of the error line
};

class TemplateErrors : public EngineTest, public ::testing::WithParamInterface<BadCase> {};

// Each case breaks one thing, and the expected text pins down the place as well as the reason.
TEST_P(TemplateErrors, NameTheFileEntityAndField) {
    LogCapture log;
    auto json = ParseJson(GetParam().json, nullptr);
    ASSERT_TRUE(json);
    auto t = Template::FromJson("Bad", *json, "bad.json");
    ASSERT_TRUE(t);  // the rest still loads
    // If the match fails, the first captured line is printed, or "no log" if nothing was logged.
    EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().expect))
        << (log.Lines().empty() ? "no log" : log.Lines()[0].text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrors,
    ::testing::Values(
        BadCase{"WrongKind", R"({"name":"R","components":[{"type":"Spawner","count":"many"}]})",
                "bad.json: entity 'R' component 'Spawner' field 'count': expected an integer"},
        BadCase{"UnknownComponent", R"({"name":"R","components":[{"type":"Nope"}]})",
                "bad.json: entity 'R' component 'Nope': unknown component type"},
        BadCase{"UnknownKey", R"({"name":"R","components":[{"type":"Spawner","cuont":1}]})",
                "field 'cuont': unknown key"},
        BadCase{"MissingReference",
                R"({"name":"R","components":[{"type":"Spawner","target":"missing"}]})",
                "no entity with id \"missing\""},
        BadCase{"ShortVector", R"({"name":"R","children":[{"name":"C","position":[1,2]}]})",
                "entity 'C' field 'position': expected [x, y, z]"},
        BadCase{"NestedField",
                R"({"name":"R","components":[{"type":"Spawner","slots":[{"offset":true}]}]})",
                "field 'slots[0].offset': expected a number"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(JsonTest, ParseErrorsGiveLineAndColumn) {
    std::string error;
    EXPECT_FALSE(ParseJson("{\n  \"a\": 1,\n  \"b\": }\n", &error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

}  // namespace
}  // namespace qmx::test
