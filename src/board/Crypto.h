#pragma once
// The few pieces of cryptography the board needs, all from OpenSSL: HMAC-SHA-256, SHA-256,
// bytes from the operating system's generator, a comparison that takes the same time whatever
// the bytes, and the text forms (hex, URL-safe base64) that carry them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmx::board {

using Bytes = std::vector<uint8_t>;

Bytes HmacSha256(const Bytes& key, std::string_view message);
Bytes Sha256(std::string_view message);
// `count` bytes from the OS generator; throws when it cannot give them.
Bytes RandomBytes(size_t count);
bool SameBytes(const Bytes& a, const Bytes& b);

std::string Hex(const Bytes& bytes);
std::optional<Bytes> FromHex(std::string_view text);
std::string Base64Url(const Bytes& bytes);  // no padding
std::optional<Bytes> FromBase64Url(std::string_view text);

}  // namespace qmx::board
