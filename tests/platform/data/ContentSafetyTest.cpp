// Content that must not crash: each file below once overflowed the stack or aborted. Each must
// now give one error naming the file and let the rest of the game go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "../core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/data/Template.h"

namespace qmx::test {
namespace {

// Feeds the template library and the JSON parser looping, oversized, malformed or too deeply
// nested content and checks the error that comes out. Each BadContent row is one run of the
// parameterised test: its files go into a folder of their own, the library is pointed there, the
// first file is looked up while a LogCapture listens, and a sound template is then loaded from the
// same library. Nested builds the deep texts by repeating open and close around inner, so two
// levels of "[" and "]" give "[[]]".
std::string Nested(int levels, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string s;
    // Sized up front because one row asks for a million levels.
    s.reserve(levels * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < levels; ++i) s += open;
    s += inner;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
}

struct BadContent {
    const char* name;
    // template files by name (the first is the one looked up)
    std::vector<std::pair<std::string, std::string>> files;
    const char* file;    // the file the error names
    const char* expect;  // part of the error
};

class ContentThatMustNotCrash : public EngineTest,
                                public ::testing::WithParamInterface<BadContent> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = (std::filesystem::temp_directory_path() /
               ("qmx-content-" + std::to_string(::getpid()) + "-" + GetParam().name))
                  .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The library outlives the test and nearly every row calls its first file A, so it is
        // emptied before the next row looks up its own A.
        TemplateLibrary::Get().Clear();
        // With an error code a failed removal doesn't throw, so the base class's TearDown still
        // runs.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        EngineTest::TearDown();
    }
    std::string dir;
};

TEST_P(ContentThatMustNotCrash, GivesOneErrorNamingTheFile) {
    for (auto& [name, text] : GetParam().files) std::ofstream(dir + "/" + name + ".json") << text;
    std::ofstream(dir + "/Fine.json") << R"({"children": [{"name": "Leaf"}]})";
    TemplateLibrary::Get().SetSearchRoot(dir);
    LogCapture log;
    // The result is left unchecked: what counts for a bad file is what it logs.
    TemplateLibrary::Get().Find(GetParam().files.front().first);
    int errors = 0;
    std::string all;
    for (auto& l : log.Lines()) {
        all += l.text + "\n";
        errors += l.level == LogLevel::Error;
    }
    EXPECT_EQ(errors, 1) << all;
    // The full path is compared because the file at fault need not be the one looked up: Cycle
    // asks for A, but the error names B.json, where the loop closes.
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(dir) + "/" + GetParam().file)) << all;
    EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().expect)) << all;
    // The library still works afterwards.
    const Template* fine = TemplateLibrary::Get().Find("Fine");
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->Root()->ChildCount(), 1u);
}

std::vector<std::pair<std::string, std::string>> TemplateChain() {
    // Ten templates of twenty nested entities, each holding the next: 200 levels in all.
    std::vector<std::pair<std::string, std::string>> files;
    // T0 to T5 take up at most 120 levels, so the limit of 128 is passed inside T6, the file the
    // row expects. Each text alone has only 39 levels of JSON (19 objects, 19 arrays and the
    // innermost object), well under the parser's 256, so it is the entity limit that is met.
    for (int i = 0; i < 10; ++i) {
        std::string next =
            i < 9 ? R"({"template": "T)" + std::to_string(i + 1) + "\"}" : std::string("{}");
        files.push_back({"T" + std::to_string(i), Nested(19, R"({"children": [)", next, "]}")});
    }
    return files;
}

// MillionArrays expects column 262 because the text before the first bracket is 6 characters and
// its brace is already level 1: 255 brackets reach level 256, and the 256th, at column 6 + 256, is
// one too many. The oversized row is k_MaxContentFileBytes spaces plus two braces, so two bytes
// over. The last argument names each run after its row, so row names must be letters and digits
// without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentThatMustNotCrash,
    ::testing::Values(BadContent{"SelfChild",
                                 {{"A", R"({"children": [{"name": "Me", "template": "A"}]})"}},
                                 "A.json",
                                 "template \"A\" includes itself (A -> A)"},
                      BadContent{"Cycle",
                                 {{"A", R"({"children": [{"template": "B"}]})"},
                                  {"B", R"({"children": [{"template": "A"}]})"}},
                                 "B.json",
                                 "template \"A\" includes itself (A -> B -> A)"},
                      BadContent{"HugeNumber",
                                 {{"A", R"({"position": [0, 1e999, 0]})"}},
                                 "A.json",
                                 "number overflow"},
                      BadContent{"HugeNegativeNumber",
                                 {{"A", R"({"scale": [-1e999, 1, 1]})"}},
                                 "A.json",
                                 "number overflow"},
                      BadContent{"DeepEntities",
                                 {{"A", Nested(30000, R"({"children": [)", "{}", "]}")}},
                                 "A.json",
                                 "nested deeper than 256 levels"},
                      BadContent{"MillionArrays",
                                 {{"A", "{\"x\": " + Nested(1000000, "[", "", "]") + "}"}},
                                 "A.json",
                                 "line 1, column 262: nested deeper than 256 levels"},
                      BadContent{"DuplicateKey",
                                 {{"A", R"({"children": [{"name": "Leaf", "name": "Other"}]})"}},
                                 "A.json",
                                 "the key \"name\" is given twice in one object"},
                      BadContent{"LargerThanContentEverIs",
                                 {{"A", "{" + std::string(k_MaxContentFileBytes, ' ') + "}"}},
                                 "A.json",
                                 "is larger than 4194304 bytes"},
                      BadContent{"DeepTemplateChain", TemplateChain(), "T6.json",
                                 "entities nested deeper than 128 levels"}),
    [](const ::testing::TestParamInfo<BadContent>& info) { return std::string(info.param.name); });

// Each run of 400 brackets is longer than the limit of 256, so counting even one of them would
// refuse the text.
TEST(JsonTest, BracketsInStringsAndCommentsDoNotCountAsNesting) {
    std::string text = "{\"a\": \"" + std::string(400, '[') + "\", /* " + std::string(400, '{') +
                       " */ \"b\": 1 // " + std::string(400, '[') + "\n}";
    std::string error;
    auto j = ParseJson(text, &error);
    ASSERT_TRUE(j) << error;
    EXPECT_EQ((*j)["b"], 1);
    // The limit itself is still allowed: 256 levels parse and 257 don't.
    EXPECT_TRUE(ParseJson(Nested(256, "[", "", "]"), &error)) << error;
    EXPECT_FALSE(ParseJson(Nested(257, "[", "", "]"), &error));
}

}  // namespace
}  // namespace qmx::test
