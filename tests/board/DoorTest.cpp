// The door: each kind of submission that must not be queued is refused with its own reason,
// and one that passes becomes a queued run holding no device key.
#include <gtest/gtest.h>

#include <functional>

#include "board/Door.h"
#include "run/ReplayCodec.h"

namespace qmx::board {
namespace {

// Both keys have the accepted shape, 32 lowercase hex digits, so sending the second one gets past
// the shape check and fails only against the ticket's device tag.
const std::string k_Device = "0123456789abcdef0123456789abcdef";
const std::string k_Other = "fedcba9876543210fedcba9876543210";
constexpr int64_t k_Issued = 1'000'000;
constexpr int64_t k_Life = 3'600'000;  // an hour: 108,000 steps

class DoorTest : public ::testing::Test {
protected:
    // The same signer issues the tickets and checks them. The framework builds a new fixture for
    // each test, so a rule changed in one does not carry over to the next.
    TicketSigner signer{Bytes(32, 3)};
    DoorRules rules;

    void SetUp() override {
        rules.contentHash = 0xc0ffee;
        rules.build = "abc123";
    }

    // The claims hold the device's tag, not its key. The default seed of 77 must match the one in
    // `Run`, or every run would be refused for its seed.
    std::string Ticket(const std::string& device = k_Device, int32_t seed = 77) const {
        TicketClaims c{"open",
                       seed,
                       signer.DeviceTag(device),
                       k_Issued,
                       k_Issued + k_Life,
                       "ffeeddccbbaa99887766554433221100"};
        return signer.Sign(c);
    }
    // A player's run of 900 steps (30 s) on the ticket's seed.
    Replay Run() const {
        // The baseline agrees with the rules and the ticket in every field the door compares, so a
        // case that edits one field shows which check caught it.
        Replay r;
        r.contentHash = rules.contentHash;
        r.seed = 77;
        r.character = "Trex";
        r.theme = "Day";
        r.rule = "Normal";
        r.origin = ReplayOrigin::Player;
        r.ticket = Ticket();
        r.build = rules.build;
        r.result = {120, 130.5f, 9, 1, 0xabcdef0123456789ull, 900};
        r.events = {{100, RunAction::Jump, ActionPhase::Update}};
        return r;
    }
    // The body travels as a string; building it from iterators keeps any zero bytes that a C
    // string would cut at.
    static std::string Bytes_(const Replay& r) {
        auto b = ReplayCodec::Encode(r);
        return std::string(b.begin(), b.end());
    }
    std::variant<NewRun, Refusal> Send(const std::string& body, int64_t now,
                                       const std::string& device = k_Device,
                                       const std::string& name = "Rex") const {
        return Admit({device, name, body}, signer, rules, now);
    }
};

TEST_F(DoorTest, APlayersRunInTimeIsQueued) {
    // 900 steps at 30 a second take 30 s, so 31 s after issue is late enough for the pace check
    // and far from expiry.
    const int64_t now = k_Issued + 31'000;
    auto got = Send(Bytes_(Run()), now);
    ASSERT_TRUE(std::holds_alternative<NewRun>(got)) << std::get<Refusal>(got).kind;
    const NewRun& run = std::get<NewRun>(got);
    EXPECT_EQ(run.device, DeviceHash(k_Device));
    // 64 hex digits where the key has 32: what is queued is the hash, not the key that was sent.
    EXPECT_EQ(run.device.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(run.device.size(), 64u);
    EXPECT_EQ(run.board, "open");
    EXPECT_EQ(run.nonce, "ffeeddccbbaa99887766554433221100");
    EXPECT_EQ(run.score, 120);
    // This value is above the signed 64-bit range, so it also shows that the hash is carried
    // unsigned.
    EXPECT_EQ(run.stateHash, 0xabcdef0123456789ull);
    EXPECT_EQ(run.steps, 900u);
    EXPECT_EQ(run.stepLimit, 108'000 + rules.endMarginSteps);
    EXPECT_EQ(run.submitted, now);
    EXPECT_EQ(run.name, "Rex");
}

TEST_F(DoorTest, RefusesEachWithItsOwnReason) {
    using Edit = std::function<void(Replay&)>;
    struct Case {
        const char* kind;
        Edit edit = nullptr;
        int64_t now = k_Issued + 31'000;
        std::string device = k_Device;
        std::string name = "Rex";
        std::string body = {};  // instead of the edited run, when set
    };
    // Some cases would fail more than one check, so they pin the order too. The oversized body is
    // no replay either, yet must be refused for its size; 200,000 steps would need about 6,667 s,
    // so at 31 s the run is also too fast, yet must be called too long. The expiry case sits
    // exactly on the ticket's end, which already counts as expired.
    const Case cases[] = {
        {"too_large", nullptr, k_Issued + 31'000, k_Device, "Rex", std::string(64 * 1024 + 1, 'Q')},
        {"device", nullptr, k_Issued + 31'000, "not-a-key"},
        {"device", nullptr, k_Issued + 31'000, ""},
        {"name", nullptr, k_Issued + 31'000, k_Device, ""},
        {"name", nullptr, k_Issued + 31'000, k_Device, "Rex\xE2\x80\xAE"},
        {"not_replay", nullptr, k_Issued + 31'000, k_Device, "Rex", "hello"},
        {"no_ticket", [](Replay& r) { r.ticket.clear(); }},
        {"signature", [](Replay& r) { r.ticket[4] = r.ticket[4] == 'x' ? 'y' : 'x'; }},
        {"signature", [](Replay& r) { r.ticket = "1.abc.def"; }},
        {"other_device", nullptr, k_Issued + 31'000, k_Other},
        {"expired", nullptr, k_Issued + k_Life},
        {"seed", [](Replay& r) { r.seed = 78; }},
        {"scripted", [](Replay& r) { r.origin = ReplayOrigin::Scripted; }},
        {"scripted", [](Replay& r) { r.origin = ReplayOrigin::Bot; }},
        {"assist", [](Replay& r) { r.assist = true; }},
        {"build", [](Replay& r) { r.build = "other"; }},
        {"content", [](Replay& r) { r.contentHash ^= 1; }},
        {"too_long", [](Replay& r) { r.result.steps = 200'000; }},  // the hour holds 111,600
        {"not_replay", [](Replay& r) { r.result.steps = 4'000'000'000u; }},  // no run is that long
        // 900 steps take 30 s: 26 s is sooner than the tolerance allows.
        {"too_fast", nullptr, k_Issued + 26'000},
    };
    for (const Case& c : cases) {
        Replay r = Run();
        // An empty function throws when called, so cases without an edit skip this and send the
        // baseline run.
        if (c.edit) c.edit(r);
        auto got = Send(c.body.empty() ? Bytes_(r) : c.body, c.now, c.device, c.name);
        // A failure here ends the whole test, because taking a Refusal from a queued run would
        // throw.
        ASSERT_TRUE(std::holds_alternative<Refusal>(got)) << c.kind << ": queued";
        const Refusal& refusal = std::get<Refusal>(got);
        EXPECT_EQ(refusal.kind, c.kind);
        EXPECT_FALSE(refusal.reason.empty()) << c.kind;
        EXPECT_GE(refusal.status, 400) << c.kind;
    }
}

TEST_F(DoorTest, TestsMayAllowScriptedRunsAndFastSubmissionsButNothingElse) {
    // This one flag lifts both the origin check and the pace check: the bot's run is accepted 1 ms
    // after issue.
    rules.allowScripted = true;
    Replay bot = Run();
    bot.origin = ReplayOrigin::Bot;
    EXPECT_TRUE(std::holds_alternative<NewRun>(Send(Bytes_(bot), k_Issued + 1)));
    // Copied from the run just accepted, so the seed is the only thing left to refuse.
    Replay other = bot;
    other.seed = 78;
    auto got = Send(Bytes_(other), k_Issued + 1);
    ASSERT_TRUE(std::holds_alternative<Refusal>(got));
    EXPECT_EQ(std::get<Refusal>(got).kind, "seed");
    auto expired = Send(Bytes_(bot), k_Issued + k_Life + 1);
    ASSERT_TRUE(std::holds_alternative<Refusal>(expired));
    EXPECT_EQ(std::get<Refusal>(expired).kind, "expired");
}

TEST_F(DoorTest, ASubmissionJustInTimeIsNotTooFast) {
    // 900 steps at 30/s, less the 2% tolerance and two seconds of slack: 27.4 s.
    EXPECT_TRUE(std::holds_alternative<Refusal>(Send(Bytes_(Run()), k_Issued + 27'300)));
    // The two times sit 100 ms either side of the limit: 30 s x 0.98 - 2 s = 27.4 s. With a
    // tolerance of 3% the limit would be 27.1 s, and the first submission would be queued.
    EXPECT_TRUE(std::holds_alternative<NewRun>(Send(Bytes_(Run()), k_Issued + 27'500)));
}

}  // namespace
}  // namespace qmx::board
