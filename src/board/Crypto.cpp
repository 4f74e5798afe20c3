/*
 * Wraps OpenSSL's hashing and random bytes, and turns byte strings into text and back. Failures of
 * HMAC and of the random generator throw, so callers never go on with unset bytes, while text that
 * does not decode is ordinary bad input and gives nullopt.
 */
#include "board/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace qmx::board {

Bytes HmacSha256(const Bytes& key, std::string_view message) {
    // Sized for the largest digest OpenSSL has, then cut to the length HMAC reports, 32 bytes for
    // SHA-256.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data(),
              &size))
        throw std::runtime_error("HMAC-SHA-256 failed");
    out.resize(size);
    return out;
}

Bytes Sha256(std::string_view message) {
    Bytes out(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data());
    return out;
}

Bytes RandomBytes(size_t count) {
    Bytes out(count);
    if (count && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("the random generator gave no bytes");
    return out;
}

bool SameBytes(const Bytes& a, const Bytes& b) {
    // Only the length test can end early; for equal lengths the time does not show where the first
    // difference lies.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Hex(const Bytes& bytes) {
    static const char* k_Digits = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        s += k_Digits[b >> 4];
        s += k_Digits[b & 15];
    }
    return s;
}

namespace {
// Takes both cases, though Hex writes lowercase only; -1 marks any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr char k_Base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int Base64Digit(char c) {
    // Stops at 64, so the string's closing zero byte is never taken for a digit.
    for (int i = 0; i < 64; ++i)
        if (k_Base64[i] == c) return i;
    return -1;
}
}  // namespace

std::optional<Bytes> FromHex(std::string_view text) {
    if (text.size() % 2) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return out;
}

std::string Base64Url(const Bytes& bytes) {
    std::string s;
    uint32_t acc = 0;
    int bits = 0;
    for (uint8_t b : bytes) {
        // Old bits run off the top of acc, which does no harm: fewer than 6 are still waiting when
        // a byte arrives.
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            s += k_Base64[(acc >> bits) & 63];
        }
    }
    // Fills the last group with zero bits on the right. The single byte 0xff gives 63 and then 48,
    // written "_w".
    if (bits > 0) s += k_Base64[(acc << (6 - bits)) & 63];
    return s;
}

std::optional<Bytes> FromBase64Url(std::string_view text) {
    // One character left over after groups of four carries 6 bits, too few for a byte. Padding
    // with "=" fails too, as it is not in the alphabet.
    if (text.size() % 4 == 1) return std::nullopt;
    Bytes out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int d = Base64Digit(c);
        if (d < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        // At most one byte is ready per character. For "_w", 12 bits give 0xff and leave four
        // zeros; "_x" leaves a 1 and is refused below.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    // Left-over bits must be zero, so that each byte string has one spelling only.
    if ((acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace qmx::board
