#pragma once
// The primitive encodings of the profile file: little-endian int32 and float32, one-byte bools,
// and strings as a 7-bit-encoded byte count followed by the UTF-8 bytes.
//
// The reader never throws and never reads past its end: every call reports whether the value
// was there, and once one read fails every later read fails too, so a caller can check once at
// the end of a group of reads.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qmx {

class BinaryWriter {
public:
    void WriteInt32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) m_Bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void WriteFloat(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        WriteInt32(static_cast<int32_t>(u));
    }
    void WriteBool(bool b) { m_Bytes.push_back(b ? 1 : 0); }
    void WriteString(const std::string& s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            m_Bytes.push_back(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        m_Bytes.push_back(static_cast<uint8_t>(n));
        m_Bytes.insert(m_Bytes.end(), s.begin(), s.end());
    }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    std::vector<uint8_t>&& TakeBytes() { return std::move(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

class BinaryReader {
public:
    BinaryReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool ReadInt32(int32_t& out) {
        if (!Need(4)) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(m_Data[m_Pos + i]) << (8 * i);
        m_Pos += 4;
        out = static_cast<int32_t>(u);
        return true;
    }
    bool ReadFloat(float& out) {
        int32_t i;
        if (!ReadInt32(i)) return false;
        std::memcpy(&out, &i, 4);
        return true;
    }
    bool ReadBool(bool& out) {
        if (!Need(1)) return false;
        out = m_Data[m_Pos++] != 0;
        return true;
    }
    bool ReadString(std::string& out) {
        // At most five groups of 7 bits make a 32-bit length; a longer chain is not a length.
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28 || !Need(1)) return Fail();
            uint8_t b = m_Data[m_Pos++];
            if (shift == 28 && (b & 0xF0) != 0) return Fail();
            n |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (n > 0x7FFFFFFFu || !Need(n)) return Fail();
        out.assign(reinterpret_cast<const char*>(m_Data + m_Pos), n);
        m_Pos += n;
        return true;
    }

    bool Failed() const { return m_Failed; }
    size_t Position() const { return m_Pos; }
    size_t Remaining() const { return m_Size - m_Pos; }

private:
    bool Need(size_t n) {
        if (m_Failed || m_Size - m_Pos < n) return Fail();
        return true;
    }
    bool Fail() {
        m_Failed = true;
        return false;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
    bool m_Failed = false;
};

}  // namespace qmx
