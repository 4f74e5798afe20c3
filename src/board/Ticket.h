#pragma once
// Tickets for ranked runs. A ticket binds a board, its seed, the device it was given to, when
// it was issued, when it expires and a nonce, and is signed with HMAC-SHA-256 under the
// server's key. Its text is "1.PAYLOAD.MAC" (URL-safe base64), short ASCII that the game keeps
// in the replay unread and sends back.
//
// The ticket travels inside replays anyone may download, so it never holds the device key:
// it holds a tag derived from the key under the server's key, which only the server can check.
#include <cstdint>
#include <string>
#include <string_view>

#include "board/Crypto.h"

namespace qmx::board {

struct TicketClaims {
    std::string board;
    int32_t seed = 0;
    std::string deviceTag;
    int64_t issued = 0;  // milliseconds since the epoch
    int64_t expires = 0;
    std::string nonce;  // 32 hex characters, fresh for each ticket
};

enum class TicketCheck { Ok, Malformed, BadSignature, Expired, OtherDevice };

class TicketSigner {
public:
    static constexpr size_t k_MaxText = 512;

    explicit TicketSigner(const Bytes& serverKey);

    std::string DeviceTag(std::string_view deviceKey) const;
    std::string Sign(const TicketClaims& claims) const;
    // Checks in this order: its form, its signature, its device, its time. `out` is filled
    // once the signature holds, whatever comes after.
    TicketCheck Verify(std::string_view ticket, std::string_view deviceKey, int64_t now,
                       TicketClaims& out) const;
    // The seed of a shared board ("daily-...", "weekly-..."): the same for every player, and
    // not known before the server gives it.
    int32_t BoardSeed(std::string_view board) const;

private:
    Bytes m_TicketKey, m_DeviceKey, m_SeedKey;  // one key per use, all from the server's key
};

}  // namespace qmx::board
