/*
 * Turns a Replay into compact bytes and back. Encode writes the fields in one fixed order through
 * Writer and ends with a checksum over all that precedes it; Decode checks size, magic, version
 * and checksum first, then reads the same order through Reader. Reader remembers a failure, so
 * Decode can read a group of fields and test ok() once. The two functions must change together,
 * with a new version for a new layout, because nothing in the bytes names a field.
 */
#include "run/ReplayCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qmx {
namespace {

constexpr uint8_t k_Magic[4] = {'Q', 'M', 'X', 'R'};
// The ghost trace: millimetres along the track, twentieths of a unit above it.
constexpr float k_GhostDistanceUnit = 1000.0f;
// The height shares a byte with lane and slide and has five bits, so 31 twentieths is the top:
// 1.55 units.
constexpr float k_GhostHeightUnit = 20.0f;
constexpr uint32_t k_MaxEvents = 1u << 20;
constexpr uint32_t k_MaxGhost = 1u << 20;
constexpr uint8_t k_FlagAssist = 1;
constexpr uint8_t k_FlagCoached = 2;

// FNV-1a in 32-bit arithmetic, which wraps by design; it finds accidental damage.
uint32_t Checksum(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

// Appends numbers lowest byte first by shifting, so the result does not depend on the machine's
// byte order.
class Writer {
public:
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) {
        for (int i = 0; i < 2; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        U32(b);
    }
    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02
    // in hex, and values under 128 take one byte.
    void Var(uint32_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
    void Str(const std::string& s) {
        size_t n = std::min(s.size(), ReplayCodec::k_MaxName);
        U8(static_cast<uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<long>(n));
    }
    void LongStr(const std::string& s, size_t most) {
        size_t n = std::min(s.size(), most);
        Var(static_cast<uint32_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<long>(n));
    }
};

class Reader {
public:
    Reader(const uint8_t* p, size_t n) : m_P(p), m_N(n) {}
    bool ok() const { return m_Ok; }
    bool AtEnd() const { return m_At == m_N; }
    // Past the end it gives 0 and clears m_Ok for good. The fixed-width reads and Var are built on
    // it, so they stay within the buffer too.
    uint8_t U8() {
        if (m_At >= m_N) {
            m_Ok = false;
            return 0;
        }
        return m_P[m_At++];
    }
    uint16_t U16() {
        uint16_t v = 0;
        for (int i = 0; i < 2; ++i) v = static_cast<uint16_t>(v | (U8() << (8 * i)));
        return v;
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
        return v;
    }
    uint64_t U64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(U8()) << (8 * i);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        uint32_t b = U32();
        float v;
        std::memcpy(&v, &b, sizeof v);
        return v;
    }
    uint32_t Var() {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b = U8();
            // The fifth byte has room for bits 28 to 31 only. Anything above 0F, which includes a
            // set continuation bit, ends the loop and fails the read.
            if (shift == 28 && b > 0x0F) break;  // more than 32 bits
            v |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        m_Ok = false;
        return 0;
    }
    std::string Str() { return Bytes(U8(), ReplayCodec::k_MaxName); }
    std::string LongStr(size_t most) { return Bytes(Var(), most); }

private:
    std::string Bytes(size_t n, size_t most) {
        // n is compared with what remains, not added to m_At, so a huge length cannot wrap; m_At
        // never passes m_N, so the subtraction cannot either.
        if (!m_Ok || n > most || n > m_N - m_At) {
            m_Ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_P + m_At), n);
        m_At += n;
        return s;
    }

    const uint8_t* m_P;
    size_t m_N;
    size_t m_At = 0;
    bool m_Ok = true;
};

bool Finite(float v) {
    return std::isfinite(v);
}

// The ticket and the build are handed to a server and shown in logs: printable ASCII only.
bool PrintableAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

std::vector<uint8_t> ReplayCodec::Encode(const Replay& r) {
    Writer w;
    for (uint8_t b : k_Magic) w.U8(b);
    w.U16(k_Version);
    w.U64(r.contentHash);
    w.I32(r.seed);
    w.Str(r.character);
    w.I32(r.accessory);
    w.Str(r.theme);
    w.Str(r.rule);
    w.I32(r.powerup);
    w.U8(static_cast<uint8_t>((r.assist ? k_FlagAssist : 0) | (r.coached ? k_FlagCoached : 0)));
    w.F32(r.carriedSpeed);
    w.F32(r.timeSincePowerup);
    w.F32(r.timeSinceLastPremium);
    w.I32(r.previousSegment);
    w.I32(r.result.score);
    w.F32(r.result.distance);
    w.I32(r.result.fruit);
    w.I32(r.result.premium);
    w.U64(r.result.stateHash);
    w.U32(r.result.steps);
    w.Var(static_cast<uint32_t>(r.events.size()));
    uint32_t step = 0;
    for (const ReplayEvent& e : r.events) {
        // Steps are stored as differences: 100, 130, 130 become 100, 30, 0. The events must be in
        // step order, since a smaller step would wrap to a huge difference.
        w.Var(e.step - step);
        step = e.step;
        // Action in the low five bits, phase in the top three: Jump (2) in Update (2) gives 42 in
        // hex. A 33rd action or a ninth phase would not fit.
        w.U8(static_cast<uint8_t>(static_cast<uint8_t>(e.action) |
                                  (static_cast<uint8_t>(e.phase) << 5)));
    }
    w.Var(static_cast<uint32_t>(r.ghost.size()));
    int64_t mm = 0;
    for (const GhostSample& g : r.ghost) {
        int64_t now = std::llround(std::max(0.0f, g.distance) * k_GhostDistanceUnit);
        // A difference holds at most 65535 mm. mm advances by what was stored, not to now, so it
        // matches Decode's sum and a later sample makes up the rest: 0, 100 and 101 units are
        // stored as 0, 65535 and 35465. A move backwards is stored as 0.
        int64_t delta = std::clamp<int64_t>(now - mm, 0, 0xFFFF);
        w.U16(static_cast<uint16_t>(delta));
        mm += delta;
        long h = std::clamp(std::lround(g.height * k_GhostHeightUnit), 0L, 31L);
        // Lane in bits 0 and 1, slide in bit 2, height above: middle lane, upright, 1.2 units up
        // is 1 + 24 * 8 = 193.
        w.U8(static_cast<uint8_t>((g.lane & 3) | (g.sliding ? 4 : 0) | (h << 3)));
    }
    w.U8(static_cast<uint8_t>(r.origin));
    w.LongStr(r.ticket, Replay::k_MaxTicket);
    w.Str(r.build);
    w.U32(Checksum(w.bytes.data(), w.bytes.size()));
    return std::move(w.bytes);
}

bool ReplayCodec::Decode(const uint8_t* data, size_t size, Replay& out, std::string& why) {
    if (size > k_MaxBytes) {
        why = "larger than a replay can be";
        return false;
    }
    // The 2 is the version and the 4 the checksum. This minimum also keeps the later subtractions
    // from size from wrapping.
    if (size < sizeof k_Magic + 2 + 4 || std::memcmp(data, k_Magic, sizeof k_Magic) != 0) {
        why = "not a replay file";
        return false;
    }
    // The version is judged before the checksum and body, so a file of an unsupported version is
    // reported as that, even if its layout differs.
    Reader head(data + sizeof k_Magic, 2);
    uint16_t version = head.U16();
    if (version < k_OldestVersion || version > k_Version) {
        why = "a replay of version ";
        why.append(std::to_string(version)).append(" (this game reads versions ");
        why.append(std::to_string(k_OldestVersion)).append(" to ");
        why.append(std::to_string(k_Version)).append(")");
        return false;
    }
    Reader sum(data + size - 4, 4);
    if (sum.U32() != Checksum(data, size - 4)) {
        why = "damaged (its checksum does not match)";
        return false;
    }
    // The body without magic, version and checksum, so no field can be read out of the checksum's
    // bytes.
    Reader in(data + sizeof k_Magic + 2, size - sizeof k_Magic - 2 - 4);
    Replay r;
    r.contentHash = in.U64();
    r.seed = in.I32();
    r.character = in.Str();
    r.accessory = in.I32();
    r.theme = in.Str();
    r.rule = in.Str();
    r.powerup = in.I32();
    uint8_t flags = in.U8();
    // Each version knows its own flags; one it does not have is a file no run of it made.
    const uint8_t known = version >= 2 ? (k_FlagAssist | k_FlagCoached) : k_FlagAssist;
    r.assist = (flags & k_FlagAssist) != 0;
    r.coached = (flags & k_FlagCoached) != 0;
    r.carriedSpeed = in.F32();
    r.timeSincePowerup = in.F32();
    r.timeSinceLastPremium = in.F32();
    r.previousSegment = in.I32();
    r.result.score = in.I32();
    r.result.distance = in.F32();
    r.result.fruit = in.I32();
    r.result.premium = in.I32();
    r.result.stateHash = in.U64();
    r.result.steps = in.U32();
    if (!in.ok()) {
        why = "cut short";
        return false;
    }
    if ((flags & ~known) != 0 || !Finite(r.carriedSpeed) || !Finite(r.timeSincePowerup) ||
        !Finite(r.timeSinceLastPremium) || !Finite(r.result.distance) || r.character.empty() ||
        r.theme.empty()) {
        why = "its header holds what no run makes";
        return false;
    }
    uint32_t events = in.Var();
    // Checked before the reserve: at most 16 inputs per step plus 16, so a run of 100 steps may
    // hold 1616.
    if (!in.ok() || events > k_MaxEvents || events > r.result.steps * 16u + 16u) {
        why = "more inputs than a run of its length holds";
        return false;
    }
    r.events.reserve(events);
    // Summed in 64 bits so that large differences cannot wrap back to a step inside the run.
    uint64_t step = 0;
    for (uint32_t i = 0; i < events && in.ok(); ++i) {
        step += in.Var();
        uint8_t b = in.U8();
        ReplayEvent e;
        e.step = static_cast<uint32_t>(std::min<uint64_t>(step, UINT32_MAX));
        e.action = static_cast<RunAction>(b & 0x1F);
        e.phase = static_cast<ActionPhase>(b >> 5);
        if (step > r.result.steps || e.action >= RunAction::Count ||
            e.phase >= ActionPhase::Count) {
            why = "input ";
            why.append(std::to_string(i + 1)).append(" is not one a run makes");
            return false;
        }
        r.events.push_back(e);
    }
    uint32_t samples = in.Var();
    // One sample per six steps, plus two to spare: 60 steps allow 12. The ok() test also catches
    // an event loop that stopped early on missing bytes.
    if (!in.ok() || samples > k_MaxGhost || samples > r.result.steps / Replay::k_GhostStride + 2u) {
        why = "cut short or a ghost trace longer than the run";
        return false;
    }
    r.ghost.reserve(samples);
    int64_t mm = 0;
    for (uint32_t i = 0; i < samples && in.ok(); ++i) {
        mm += in.U16();
        uint8_t b = in.U8();
        GhostSample g;
        g.distance = static_cast<float>(mm) / k_GhostDistanceUnit;
        g.lane = b & 3;
        g.sliding = (b & 4) != 0;
        g.height = static_cast<float>(b >> 3) / k_GhostHeightUnit;
        if (g.lane > 2) {
            why = "its ghost trace leaves the track";
            return false;
        }
        r.ghost.push_back(g);
    }
    // Earlier files end at the ghost trace; r keeps its defaults: Player, no ticket, no build.
    if (version >= 3) {
        const uint8_t origin = in.U8();
        r.origin = static_cast<ReplayOrigin>(origin);
        r.ticket = in.LongStr(Replay::k_MaxTicket);
        r.build = in.Str();
        if (in.ok() && (origin >= static_cast<uint8_t>(ReplayOrigin::Count) ||
                        !PrintableAscii(r.ticket) || !PrintableAscii(r.build))) {
            why = "its origin, ticket or build is not one a run has";
            return false;
        }
    }
    if (!in.ok()) {
        why = "cut short";
        return false;
    }
    if (!in.AtEnd()) {
        why = "more bytes than a replay holds";
        return false;
    }
    // out is assigned here alone, so a refused file leaves it as it was.
    out = std::move(r);
    return true;
}

}  // namespace qmx
