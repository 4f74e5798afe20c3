/*
 * Makes and checks the signed text of a ticket. The constructor derives three keys from the
 * server's key, so a MAC made for tickets, device tags or seeds is of no use in another role. Sign
 * joins the claims into six lines and signs them; Verify undoes this in reverse, trusting no field
 * before the MAC holds. Both must agree on the order of the fields.
 */
#include "board/Ticket.h"

#include <charconv>
#include <vector>

#include "run/SeedCode.h"

namespace qmx::board {
namespace {

Bytes Subkey(const Bytes& key, std::string_view use) {
    return HmacSha256(key, use);
}

// Keeps empty pieces, so "1..x" gives three parts, the middle one empty. The views point into `s`,
// which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        size_t at = s.find(sep, from);
        parts.push_back(s.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

template <typename T>
bool Number(std::string_view s, T& out) {
    // Twenty characters hold any 64-bit number with its sign. The end check below refuses trailing
    // text such as "12x", and a value too large for T fails through `ec`.
    if (s.empty() || s.size() > 20) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool Printable(std::string_view s) {
    for (char c : s)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

}  // namespace

TicketSigner::TicketSigner(const Bytes& serverKey)
    : m_TicketKey(Subkey(serverKey, "qmx-board ticket")),
      m_DeviceKey(Subkey(serverKey, "qmx-board device")),
      m_SeedKey(Subkey(serverKey, "qmx-board seed")) {}

std::string TicketSigner::DeviceTag(std::string_view deviceKey) const {
    Bytes mac = HmacSha256(m_DeviceKey, deviceKey);
    // Half of the 32-byte MAC is kept, giving a tag of 32 hex characters.
    mac.resize(16);
    return Hex(mac);
}

std::string TicketSigner::Sign(const TicketClaims& c) const {
    std::string payload = c.board + "\n" + std::to_string(c.seed) + "\n" + c.deviceTag + "\n" +
                          std::to_string(c.issued) + "\n" + std::to_string(c.expires) + "\n" +
                          c.nonce;
    const std::string body = Base64Url(Bytes(payload.begin(), payload.end()));
    return "1." + body + "." + Base64Url(HmacSha256(m_TicketKey, "1." + body));
}

TicketCheck TicketSigner::Verify(std::string_view ticket, std::string_view deviceKey, int64_t now,
                                 TicketClaims& out) const {
    if (ticket.size() > k_MaxText) return TicketCheck::Malformed;
    auto parts = Split(ticket, '.');
    if (parts.size() != 3 || parts[0] != "1") return TicketCheck::Malformed;
    auto mac = FromBase64Url(parts[2]);
    auto body = FromBase64Url(parts[1]);
    if (!mac || !body) return TicketCheck::Malformed;
    // The MAC covers the version and the encoded body as received: a 100-character body gives a
    // signed part of 102.
    const std::string signedPart(ticket.substr(0, parts[0].size() + 1 + parts[1].size()));
    if (!SameBytes(*mac, HmacSha256(m_TicketKey, signedPart))) return TicketCheck::BadSignature;
    // Signed by us, so well formed unless the server itself wrote it wrong: still checked.
    std::string text(body->begin(), body->end());
    auto fields = Split(text, '\n');
    TicketClaims c;
    if (fields.size() != 6 || !Printable(fields[0]) || !Number(fields[1], c.seed) ||
        !Number(fields[3], c.issued) || !Number(fields[4], c.expires) || !Printable(fields[5]))
        return TicketCheck::Malformed;
    c.board = fields[0];
    c.deviceTag = fields[2];
    c.nonce = fields[5];
    out = c;
    if (!SameBytes(Bytes(c.deviceTag.begin(), c.deviceTag.end()), [&] {
            std::string t = DeviceTag(deviceKey);
            return Bytes(t.begin(), t.end());
        }()))
        return TicketCheck::OtherDevice;
    // Valid from `issued` up to, but not including, `expires`; a ticket from the future also
    // counts as Expired.
    if (now >= c.expires || now < c.issued) return TicketCheck::Expired;
    return TicketCheck::Ok;
}

int32_t TicketSigner::BoardSeed(std::string_view board) const {
    Bytes mac = HmacSha256(m_SeedKey, board);
    uint64_t v = 0;
    // Reads the first eight bytes with the highest first, so the seed does not depend on the
    // machine's byte order.
    for (int i = 0; i < 8; ++i) v = v << 8 | mac[static_cast<size_t>(i)];
    return static_cast<int32_t>(v % static_cast<uint64_t>(SeedCode::k_Count));
}

}  // namespace qmx::board
