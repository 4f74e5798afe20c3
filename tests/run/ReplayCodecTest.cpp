#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "run/ReplayCodec.h"

namespace qmx::test {
namespace {

Replay Sample() {
    Replay r;
    r.contentHash = 0x0123456789abcdefull;
    r.seed = -123456;
    r.character = "Trex";
    r.accessory = 2;
    r.theme = "Day";
    r.rule = "Seed of the week";
    r.powerup = 3;
    r.assist = true;
    r.coached = true;
    r.carriedSpeed = 7.25f;
    r.timeSincePowerup = 12.5f;
    r.timeSinceLastPremium = 99.0f;
    r.previousSegment = 4;
    r.result = {1234, 456.75f, 78, 2, 0xfeedfacecafebeefull, 40000};
    r.events = {{0, RunAction::SlideHeld, ActionPhase::Update},
                {0, RunAction::Pause, ActionPhase::StepStart},
                {150, RunAction::LaneLeft, ActionPhase::Update},
                {150, RunAction::Jump, ActionPhase::Update},
                {300, RunAction::UsePowerup, ActionPhase::AfterUpdate},
                {301, RunAction::Resume, ActionPhase::BeginFrame},
                {39000, RunAction::SecondChance, ActionPhase::AfterUpdate},
                {40000, RunAction::Quit, ActionPhase::AfterUpdate}};
    // Quantised as the file keeps them: millimetres, twentieths of a unit.
    r.ghost = {{0.0f, 1, false, 0.0f}, {1.5f, 0, false, 0.6f}, {3.25f, 2, true, 0.0f}};
    r.origin = ReplayOrigin::Scripted;
    for (size_t i = 0; i < Replay::k_MaxTicket; ++i) r.ticket.push_back("Tx.y-z_=/ ~"[i % 11]);
    r.build = "0123456789ab";
    return r;
}

// Recomputes the trailing checksum after a test edits the bytes.
void Reseal(std::vector<uint8_t>& b) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i + 4 < b.size(); ++i) h = (h ^ b[i]) * 16777619u;
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<uint8_t>(h >> (8 * i));
}

TEST(ReplayCodec, WhatIsWrittenIsReadBack) {
    const Replay r = Sample();
    Replay back;
    std::string why;
    ASSERT_TRUE(ReplayCodec::Decode(ReplayCodec::Encode(r), back, why)) << why;
    EXPECT_EQ(back.contentHash, r.contentHash);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.character, r.character);
    EXPECT_EQ(back.accessory, r.accessory);
    EXPECT_EQ(back.theme, r.theme);
    EXPECT_EQ(back.rule, r.rule);
    EXPECT_EQ(back.powerup, r.powerup);
    EXPECT_EQ(back.assist, r.assist);
    EXPECT_EQ(back.coached, r.coached);
    EXPECT_EQ(back.carriedSpeed, r.carriedSpeed);
    EXPECT_EQ(back.timeSincePowerup, r.timeSincePowerup);
    EXPECT_EQ(back.timeSinceLastPremium, r.timeSinceLastPremium);
    EXPECT_EQ(back.previousSegment, r.previousSegment);
    EXPECT_EQ(back.result, r.result);
    EXPECT_EQ(back.events, r.events);
    EXPECT_EQ(back.ghost, r.ghost);
    EXPECT_EQ(back.origin, r.origin);
    EXPECT_EQ(back.ticket, r.ticket);
    EXPECT_EQ(back.build, r.build);
}

// A long run stays small: ten minutes of steps with an input every third of a second and the
// ghost trace.
TEST(ReplayCodec, TenMinutesTakeAFewKilobytes) {
    Replay r = Sample();
    r.events.clear();
    r.ghost.clear();
    r.result.steps = 10 * 60 * 30;
    for (uint32_t s = 0; s < r.result.steps; s += 10)
        r.events.push_back({s, static_cast<RunAction>(s / 10 % 4), ActionPhase::Update});
    for (uint32_t s = 0; s <= r.result.steps; s += Replay::k_GhostStride)
        r.ghost.push_back({static_cast<float>(s) * 0.3f, static_cast<uint8_t>(s % 3), false, 0.5f});
    const std::vector<uint8_t> bytes = ReplayCodec::Encode(r);
    EXPECT_LT(bytes.size(), 20u * 1024u);
    Replay back;
    std::string why;
    ASSERT_TRUE(ReplayCodec::Decode(bytes, back, why)) << why;
    EXPECT_EQ(back.events, r.events);
    ASSERT_EQ(back.ghost.size(), r.ghost.size());
    EXPECT_NEAR(back.ghost.back().distance, r.ghost.back().distance, 0.01f);
}

TEST(ReplayCodec, RefusesWhatIsNotAWholeReplayOfOurs) {
    const std::vector<uint8_t> good = ReplayCodec::Encode(Sample());
    // Offsets: magic 0-3, version 4-5, content 6-13, seed 14-17, name length 18.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a replay"});
    cases.push_back({"a profile", {'Q', 'M', 'X', 'S', 1, 0, 0, 0, 0, 0}, "not a replay"});
    {
        std::vector<uint8_t> b = good;
        b[4] = 9;
        Reseal(b);
        cases.push_back({"another version", b, "version 9"});
    }
    {
        std::vector<uint8_t> b = good;
        b[20] ^= 0x40;
        cases.push_back({"one byte changed", b, "damaged"});
    }
    {
        std::vector<uint8_t> b = good;
        b.insert(b.end() - 4, 0);
        Reseal(b);
        cases.push_back({"padded", b, "more bytes"});
    }
    {
        std::vector<uint8_t> b = good;
        b[18] = 200;  // the character's name runs past the limit
        Reseal(b);
        cases.push_back({"name too long", b, "cut short"});
    }
    {
        // The first event (right after the event count): an action past the last one.
        Replay r = Sample();
        r.events = {{5, RunAction::Jump, ActionPhase::Update}};
        r.ghost.clear();
        r.ticket.clear();
        r.build.clear();
        std::vector<uint8_t> b = ReplayCodec::Encode(r);
        // The event byte, the ghost count, who played (1), ticket and build lengths (2), checksum.
        b[b.size() - 4 - 3 - 1 - 1] = 0x1F;
        Reseal(b);
        cases.push_back({"unknown action", b, "input 1"});
    }
    {
        Replay r = Sample();
        r.events.back().step = r.result.steps + 1;
        cases.push_back({"input after the end", ReplayCodec::Encode(r), "input 8"});
    }
    {
        Replay r = Sample();
        r.result.distance = std::numeric_limits<float>::infinity();
        cases.push_back({"infinite distance", ReplayCodec::Encode(r), "header"});
    }
    for (const Case& c : cases) {
        Replay out = Sample();
        out.seed = 42;
        std::string why;
        EXPECT_FALSE(ReplayCodec::Decode(c.bytes, out, why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(out.seed, 42) << c.what << ": a refused file must leave the replay alone";
    }
}

// The bytes an older version wrote for `r`: the same, without who played it, the ticket and the
// build at the end.
std::vector<uint8_t> AsVersion2(const Replay& r) {
    std::vector<uint8_t> b = ReplayCodec::Encode(r);
    const size_t tail = 1 + (r.ticket.size() < 128 ? 1 : 2) + r.ticket.size() + 1 + r.build.size();
    b.erase(b.end() - 4 - static_cast<long>(tail), b.end() - 4);
    b[4] = 2;
    Reseal(b);
    return b;
}

// The flags byte of an encoded replay: after the fixed head and the names before it.
size_t FlagsAt(const Replay& r) {
    return 4 + 2 + 8 + 4 + 1 + r.character.size() + 4 + 1 + r.theme.size() + 1 + r.rule.size() + 4;
}

// A file of the version before the coach was kept still plays, as an uncoached run (there was
// no way to record one); a flag its version did not have is refused.
TEST(ReplayCodec, ReadsTheVersionBeforeTheCoach) {
    Replay r = Sample();
    r.coached = false;
    std::vector<uint8_t> b = AsVersion2(r);
    const size_t flags = FlagsAt(r);
    ASSERT_EQ(b[flags], 1) << "the sample's flags: Assist alone";
    b[4] = 1;
    b[5] = 0;
    Reseal(b);
    Replay back;
    std::string why;
    ASSERT_TRUE(ReplayCodec::Decode(b, back, why)) << why;
    EXPECT_TRUE(back.assist);
    EXPECT_FALSE(back.coached);
    EXPECT_EQ(back.events, r.events);

    struct Case {
        const char* what;
        uint16_t version;
        uint8_t flags;
        bool reads, coached;
    };
    const Case cases[] = {
        {"version 1, the coach's flag", 1, 3, false, false},
        {"version 2, coached", 2, 3, true, true},
        {"version 2, a flag no version has", 2, 5, false, false},
        {"version 0", 0, 1, false, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> e = AsVersion2(r);
        e[4] = static_cast<uint8_t>(c.version);
        e[5] = 0;
        e[flags] = c.flags;
        Reseal(e);
        Replay out;
        EXPECT_EQ(ReplayCodec::Decode(e, out, why), c.reads) << c.what << ": " << why;
        if (c.reads) {
            EXPECT_EQ(out.coached, c.coached) << c.what;
        }
    }
}

// Files from before the ticket read as the player's, unranked, from no known build; the new
// fields hold only what a run can carry, and a version's layout is its own.
TEST(ReplayCodec, ReadsTheVersionBeforeTheTicket) {
    const Replay r = Sample();
    Replay back;
    std::string why;
    ASSERT_TRUE(ReplayCodec::Decode(AsVersion2(r), back, why)) << why;
    EXPECT_EQ(back.origin, ReplayOrigin::Player);
    EXPECT_EQ(back.ticket, "");
    EXPECT_EQ(back.build, "");
    EXPECT_EQ(back.result, r.result);
    EXPECT_EQ(back.events, r.events);
    EXPECT_EQ(back.ghost, r.ghost);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b = ReplayCodec::Encode(r);
        b[4] = 2;  // a new file called old: its tail is left over
        Reseal(b);
        cases.push_back({"version 3 read as 2", b, "more bytes"});
    }
    {
        std::vector<uint8_t> b = AsVersion2(r);
        b[4] = 3;  // an old file called new: the tail is missing
        Reseal(b);
        cases.push_back({"version 2 read as 3", b, "cut short"});
    }
    auto edited = [&](auto edit) {
        Replay e = r;
        edit(e);
        return ReplayCodec::Encode(e);
    };
    cases.push_back({"an origin no run has",
                     edited([](Replay& e) { e.origin = ReplayOrigin::Count; }), "origin"});
    cases.push_back({"a control character in the ticket",
                     edited([](Replay& e) { e.ticket[3] = '\n'; }), "ticket"});
    cases.push_back({"a byte past ASCII in the build",
                     edited([](Replay& e) { e.build[0] = static_cast<char>(0xC3); }), "build"});
    {
        // The encoder keeps at most the limit: a longer ticket is made by hand.
        std::vector<uint8_t> b = ReplayCodec::Encode(r);
        const size_t at = b.size() - 4 - 1 - r.build.size() - 2 - r.ticket.size();
        ASSERT_EQ(b[at], (r.ticket.size() & 0x7F) | 0x80);
        b[at] = static_cast<uint8_t>(b[at] + 1);  // 513 bytes claimed
        b.insert(b.begin() + static_cast<long>(at + 2), 'T');
        Reseal(b);
        cases.push_back({"a ticket over the limit", b, "cut short"});
    }
    for (const Case& c : cases) {
        Replay out;
        EXPECT_FALSE(ReplayCodec::Decode(c.bytes, out, why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
}

// Every cut of a good file is refused, whatever length it stops at.
TEST(ReplayCodec, EveryTruncationIsRefused) {
    const std::vector<uint8_t> good = ReplayCodec::Encode(Sample());
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        Replay out;
        std::string why;
        EXPECT_FALSE(ReplayCodec::Decode(cut, out, why)) << n << " bytes";
        if (n < 4) continue;
        Reseal(cut);
        EXPECT_FALSE(ReplayCodec::Decode(cut, out, why)) << n << " bytes resealed";
    }
}

}  // namespace
}  // namespace qmx::test
