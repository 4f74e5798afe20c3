/*
 * Runs one table of texts through CodeEntry::Typing and CodeEntry::ForRun and compares the fault
 * flag, the line to show and the seed. The two differ on unfinished input: while typing, an empty
 * or short text is no fault, but it cannot start a run. A text that names a track gives the same
 * line and seed from both.
 */
#include <gtest/gtest.h>

#include "flow/CodeEntry.h"
#include "run/SeedCode.h"

namespace qmx::test {
namespace {

const std::string k_About = "Type a track's six-letter code. Not credited.";

// What the field says while typing and when the run is asked for, for each kind of text.
TEST(CodeEntry, SaysWhatTheTextComesTo) {
    const std::string code = SeedCode::FromSeed(4242);
    std::string lower = code;
    // The shift holds only for capitals, so FromSeed must give nothing else; the row with this
    // text checks that case does not matter.
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    struct Case {
        std::string text;
        bool typingFault;
        std::string typingLine;  // "" : the track's line
        std::string runLine;
    };
    const std::string track = "Track " + code + ", exactly. Not credited.";
    const std::string empty = "Type a track's code first: six letters, A to Z.";
    const Case cases[] = {
        {"", false, k_About, empty},
        {"   ", false, k_About, empty},
        {"QMX", false, "Six letters: 3 more.", "\"QMX\" is not a track code: six letters, A to Z."},
        {"QMXRU", false, "Six letters: 1 more.",
         "\"QMXRU\" is not a track code: six letters, A to Z."},
        {"AB1", true, "\"AB1\" is not a track code: six letters, A to Z.",
         "\"AB1\" is not a track code: six letters, A to Z."},
        {"AB CDE", true, "\"AB CDE\" is not a track code: six letters, A to Z.",
         "\"AB CDE\" is not a track code: six letters, A to Z."},
        {code, false, "", ""},
        {lower, false, "", ""},
        {" " + code + " ", false, "", ""},
    };
    for (const Case& c : cases) {
        // An empty typingLine marks the rows that name a track; both calls must then give the
        // track line and seed 4242, and runLine is not looked at.
        const bool named = c.typingLine.empty();
        const CodeEntry typing = CodeEntry::Typing(c.text, k_About);
        EXPECT_EQ(typing.fault, c.typingFault) << '"' << c.text << '"';
        EXPECT_EQ(typing.line, named ? track : c.typingLine) << '"' << c.text << '"';
        const CodeEntry run = CodeEntry::ForRun(c.text);
        // "QMX" is no fault while typing, yet it is one here.
        EXPECT_EQ(run.fault, !named) << '"' << c.text << '"';
        EXPECT_EQ(run.line, named ? track : c.runLine) << '"' << c.text << '"';
        for (const CodeEntry* e : {&typing, &run}) {
            if (named) {
                ASSERT_TRUE(e->seed.has_value()) << '"' << c.text << '"';
                EXPECT_EQ(*e->seed, 4242) << '"' << c.text << '"';
            } else {
                EXPECT_FALSE(e->seed.has_value()) << '"' << c.text << '"';
            }
        }
    }
}

}  // namespace
}  // namespace qmx::test
