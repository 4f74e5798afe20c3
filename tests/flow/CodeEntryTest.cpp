/*
 * A table of typed texts is run through CodeEntry twice, once as typing feedback and once as a run
 * request, and the fault flag, message and seed are compared with the row. The rows all derive
 * from the code of seed 4242, so a text that names a track must lead back to that number whatever
 * its case, padding or age.
 */
#include <gtest/gtest.h>

#include "flow/CodeEntry.h"
#include "run/SeedCode.h"

namespace qmx::test {
namespace {

const std::string k_About = "Type a track's seven-letter code. Not credited.";

// What the field says while typing and when the run is asked for, for each kind of text.
TEST(CodeEntry, SaysWhatTheTextComesTo) {
    const std::string code = SeedCode::FromSeed(4242);
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    std::string typo = code;
    // Moves the fourth letter one step on, with Z going to A, so the text keeps its seven capitals
    // and only the spelling check can reject it.
    typo[3] = typo[3] == 'Z' ? 'A' : static_cast<char>(typo[3] + 1);
    struct Case {
        std::string text;
        bool typingFault;
        std::string typingLine;  // "" : the track's line
        std::string runLine;
    };
    const std::string track = "Track " + code + ", exactly. Not credited.";
    const std::string older = "Older code: track " + code + ", exactly. Not credited.";
    const std::string empty = "Type a track's code first: seven letters, A to Z.";
    const auto wrong = [](const std::string& t) {
        return "\"" + t + "\" is not a track code: seven letters, A to Z.";
    };
    const std::string mistyped = "\"" + typo + "\" is not a track code: a letter is wrong.";
    const Case cases[] = {
        {"", false, k_About, empty},
        {"   ", false, k_About, empty},
        {"QMX", false, "Seven letters: 4 more.", wrong("QMX")},
        {"QMXRU", false, "Seven letters: 2 more.", wrong("QMXRU")},
        {"AB1", true, wrong("AB1"), wrong("AB1")},
        {"AB CDEF", true, wrong("AB CDEF"), wrong("AB CDEF")},
        {"QMXRUNAB", true, wrong("QMXRUNAB"), wrong("QMXRUNAB")},
        {typo, true, mistyped, mistyped},
        {code, false, "", ""},
        {lower, false, "", ""},
        {" " + code + " ", false, "", ""},
        // The first builds' six letters for the same seed.
        {"bqgmbj", false, older, older},
    };
    for (const Case& c : cases) {
        // A row names a track when its typing line is the track's or the older-code one. Only
        // those rows carry a seed, and a run request faults on the rest: "QMX" is no fault while
        // typing, but is one for a run.
        const bool named = c.typingLine.empty() || c.typingLine == older;
        const CodeEntry typing = CodeEntry::Typing(c.text, k_About);
        EXPECT_EQ(typing.fault, c.typingFault) << '"' << c.text << '"';
        EXPECT_EQ(typing.line, c.typingLine.empty() ? track : c.typingLine) << '"' << c.text << '"';
        const CodeEntry run = CodeEntry::ForRun(c.text);
        EXPECT_EQ(run.fault, !named) << '"' << c.text << '"';
        EXPECT_EQ(run.line, c.runLine.empty() ? track : c.runLine) << '"' << c.text << '"';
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
