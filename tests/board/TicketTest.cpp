// Ticket signing: a ticket holds only as it was signed, for the device it was given to, within
// its time; anything else is told apart.
#include <gtest/gtest.h>

#include "board/Ticket.h"
#include "run/SeedCode.h"

namespace qmx::board {
namespace {

const std::string k_Device = "0123456789abcdef0123456789abcdef";
const std::string k_Other = "fedcba9876543210fedcba9876543210";

class TicketTest : public ::testing::Test {
protected:
    TicketSigner signer{Bytes(32, 7)};
    TicketClaims claims;
    std::string ticket;
    void SetUp() override {
        claims.board = "daily-2027-01-03";
        claims.seed = 4242;
        claims.deviceTag = signer.DeviceTag(k_Device);
        claims.issued = 1000;
        claims.expires = 5000;
        claims.nonce = "00112233445566778899aabbccddeeff";
        ticket = signer.Sign(claims);
    }
};

TEST_F(TicketTest, HoldsForItsDeviceWithinItsTime) {
    TicketClaims out;
    ASSERT_EQ(signer.Verify(ticket, k_Device, 1000, out), TicketCheck::Ok);
    EXPECT_EQ(out.board, claims.board);
    EXPECT_EQ(out.seed, claims.seed);
    EXPECT_EQ(out.nonce, claims.nonce);
    EXPECT_EQ(out.issued, 1000);
    EXPECT_EQ(out.expires, 5000);
    EXPECT_LE(ticket.size(), TicketSigner::k_MaxText);
    // The device key is not in it, in any form a reader of a shared replay could use.
    EXPECT_EQ(ticket.find(k_Device), std::string::npos);
    EXPECT_NE(claims.deviceTag, k_Device);
}

TEST_F(TicketTest, TellsEachWayOfGoingWrongApart) {
    const size_t dot = ticket.rfind('.');
    std::string payloadEdited = ticket;
    payloadEdited[5] = payloadEdited[5] == 'A' ? 'B' : 'A';
    std::string macEdited = ticket;
    macEdited[dot + 3] = macEdited[dot + 3] == 'A' ? 'B' : 'A';
    // Another board's seed signed by someone without the key: the same payload under a new MAC.
    TicketSigner stranger(Bytes(32, 8));
    const std::string forged = stranger.Sign(claims);
    struct Case {
        const char* what;
        std::string text;
        std::string device;
        int64_t now;
        TicketCheck want;
    };
    const Case cases[] = {
        {"expires now", ticket, k_Device, 5000, TicketCheck::Expired},
        {"long expired", ticket, k_Device, 900000, TicketCheck::Expired},
        {"before it was issued", ticket, k_Device, 999, TicketCheck::Expired},
        {"another device", ticket, k_Other, 2000, TicketCheck::OtherDevice},
        {"payload edited", payloadEdited, k_Device, 2000, TicketCheck::BadSignature},
        {"signature edited", macEdited, k_Device, 2000, TicketCheck::BadSignature},
        {"another key", forged, k_Device, 2000, TicketCheck::BadSignature},
        {"signature cut", ticket.substr(0, ticket.size() - 3), k_Device, 2000,
         TicketCheck::BadSignature},
        {"no signature", ticket.substr(0, dot), k_Device, 2000, TicketCheck::Malformed},
        {"another version", "2" + ticket.substr(1), k_Device, 2000, TicketCheck::Malformed},
        {"an extra part", ticket + ".x", k_Device, 2000, TicketCheck::Malformed},
        {"not base64", "1.!!!!." + ticket.substr(dot + 1), k_Device, 2000, TicketCheck::Malformed},
        {"empty", "", k_Device, 2000, TicketCheck::Malformed},
        {"too long", ticket + std::string(600, 'A'), k_Device, 2000, TicketCheck::Malformed},
    };
    for (const Case& c : cases) {
        TicketClaims out;
        EXPECT_EQ(signer.Verify(c.text, c.device, c.now, out), c.want) << c.what;
    }
}

TEST_F(TicketTest, SharedBoardsHaveOneSeedThatOnlyTheKeyGives) {
    const int32_t seed = signer.BoardSeed("daily-2027-01-03");
    EXPECT_EQ(seed, TicketSigner(Bytes(32, 7)).BoardSeed("daily-2027-01-03"));
    EXPECT_NE(seed, signer.BoardSeed("daily-2027-01-04"));
    EXPECT_NE(seed, TicketSigner(Bytes(32, 8)).BoardSeed("daily-2027-01-03"));
    for (const char* b : {"daily-2027-01-03", "weekly-2027-W01", "weekly-2026-W53"})
        EXPECT_TRUE(SeedCode::HasCode(signer.BoardSeed(b))) << b;
}

}  // namespace
}  // namespace qmx::board
