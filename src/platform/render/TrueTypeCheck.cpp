/*
 * Decides whether a font file's bytes hold together well enough for the outline reader, and gives
 * the first problem in `why` when they do not. CheckTrueType goes from the outside in: directory,
 * table sizes, glyph locations, outlines, composite nesting, character map and kerning classes.
 * The order matters, because later steps index with counts and offsets that earlier ones have
 * bounded. Reads through Reader give 0 past the end of the data, so a wrong offset there shows up
 * as a zero value.
 */
#include "platform/render/TrueTypeCheck.h"

#include <vector>

namespace qmx {
namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    // Fonts store numbers high byte first: the bytes 01 2C read as 300. Callers cannot tell the 0
    // for an offset past the end from a stored 0.
    uint32_t U16(size_t at) const { return at + 2 <= size ? (data[at] << 8) | data[at + 1] : 0; }
    // The cast restores the sign: FF FF is 65535 from U16 and -1 here, and a negative contour
    // count marks a composite glyph.
    int32_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(size_t at) const {
        return at + 4 <= size ? (static_cast<uint32_t>(U16(at)) << 16) | U16(at + 2) : 0;
    }
};

struct Table {
    size_t offset = 0, length = 0;
    bool present = false;
};

bool Fail(std::string& why, const std::string& text) {
    why = text;
    return false;
}

// The glyph's outline fits its bytes, its contours end in increasing order (as the outline
// reader's buffer sizes assume), and no contour is a lone off-curve point (the reader then
// looks at the point after it, past the last one).
bool SimpleGlyphFits(const Reader& r, size_t g, size_t end, int contours) {
    size_t at = g + 10;
    // The 2 extra bytes are the instruction length, read further down.
    if (at + 2 * static_cast<size_t>(contours) + 2 > end) return false;
    std::vector<size_t> ends(static_cast<size_t>(contours));
    int last = -1;
    for (int c = 0; c < contours; ++c) {
        int e = static_cast<int>(r.U16(at + 2 * c));
        // Starting from -1 lets the first contour end at point 0 and still turns away a repeated
        // end.
        if (e <= last) return false;
        last = e;
        ends[static_cast<size_t>(c)] = static_cast<size_t>(e);
    }
    size_t points = static_cast<size_t>(last) + 1;
    at += 2 * static_cast<size_t>(contours);
    at += 2 + r.U16(at);  // instructions
    std::vector<bool> onCurve;
    onCurve.reserve(points);
    size_t xBytes = 0, yBytes = 0;
    // One flag byte can cover several points: bit 8 says the next byte holds the number of
    // repeats, so a 3 there means four points. Coordinate sizes are only summed: four points with
    // flags of 8 alone take 2 bytes per axis each, 8 for x and 8 for y.
    while (onCurve.size() < points) {
        if (at >= end) return false;
        uint8_t flags = r.data[at++];
        size_t repeat = 1;
        if (flags & 8) {
            if (at >= end) return false;
            repeat += r.data[at++];
        }
        size_t x = (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
        size_t y = (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
        xBytes += x * repeat;
        yBytes += y * repeat;
        for (size_t k = 0; k < repeat; ++k) onCurve.push_back(flags & 1);
    }
    // With ends 3 and 4, the second contour is point 4 alone and must be on the curve.
    for (size_t c = 0, start = 0; c < ends.size(); start = ends[c] + 1, ++c)
        if (start == ends[c] && !onCurve[start]) return false;
    return at + xBytes + yBytes <= end;
}

}  // namespace

bool CheckTrueType(const uint8_t* data, size_t size, std::string& why) {
    Reader r{data, size};
    if (size < 12) return Fail(why, "too short for a font");
    uint32_t version = r.U32(0);
    if (version == 0x4F54544F) return Fail(why, "CFF outlines (OpenType 'OTTO') are not read");
    if (version == 0x74746366) return Fail(why, "font collections are not read");
    if (version != 0x00010000 && version != 0x74727565) return Fail(why, "not a TrueType font");
    size_t numTables = r.U16(4);
    // The find lambda below reads the directory straight from data, without Reader, and relies on
    // this test. Ten tables need 12 + 160 = 172 bytes.
    if (12 + 16 * numTables > size) return Fail(why, "table directory past the end of the file");

    auto find = [&](const char* tag) {
        Table t;
        for (size_t i = 0; i < numTables; ++i) {
            size_t rec = 12 + 16 * i;
            if (data[rec] == tag[0] && data[rec + 1] == tag[1] && data[rec + 2] == tag[2] &&
                data[rec + 3] == tag[3]) {
                // The first match, as stb_truetype takes it.
                t.offset = r.U32(rec + 8);
                t.length = r.U32(rec + 12);
                t.present = true;
                return t;
            }
        }
        return t;
    };
    for (size_t i = 0; i < numTables; ++i) {
        size_t rec = 12 + 16 * i;
        // Added in 64 bits: an offset of 0xFFFFFFF0 with a length of 0x20 would wrap to 0x10 in 32
        // bits and pass.
        uint64_t end = static_cast<uint64_t>(r.U32(rec + 8)) + r.U32(rec + 12);
        if (end > size) return Fail(why, "a table lies past the end of the file");
    }
    Table head = find("head"), hhea = find("hhea"), maxp = find("maxp"), hmtx = find("hmtx"),
          cmap = find("cmap"), loca = find("loca"), glyf = find("glyf"), gpos = find("GPOS");
    // The minimum lengths cover the fixed fields read below, such as the two bytes at 50 in 'head'
    // and at 34 in 'hhea'.
    if (!head.present || head.length < 54) return Fail(why, "no usable 'head' table");
    if (!hhea.present || hhea.length < 36) return Fail(why, "no usable 'hhea' table");
    if (!maxp.present || maxp.length < 6) return Fail(why, "no usable 'maxp' table");
    if (!cmap.present || cmap.length < 4) return Fail(why, "no usable 'cmap' table");
    if (!hmtx.present || !loca.present || !glyf.present)
        return Fail(why, "missing 'hmtx', 'loca' or 'glyf' table");

    uint32_t unitsPerEm = r.U16(head.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return Fail(why, "units per em out of range");
    size_t numGlyphs = r.U16(maxp.offset + 4);
    size_t longMetrics = r.U16(hhea.offset + 34);
    if (numGlyphs == 0 || longMetrics == 0 || longMetrics > numGlyphs)
        return Fail(why, "glyph or metric counts out of range");
    // The first longMetrics glyphs take 4 bytes each and the others 2: with 3 long ones among 5
    // glyphs, 12 + 4 = 16 bytes.
    if (4 * longMetrics + 2 * (numGlyphs - longMetrics) > hmtx.length)
        return Fail(why, "'hmtx' shorter than its metrics");

    // Glyph locations: inside 'glyf' and in order.
    bool longLoca = r.U16(head.offset + 50) != 0;
    size_t entry = longLoca ? 4 : 2;
    if ((numGlyphs + 1) * entry > loca.length) return Fail(why, "'loca' shorter than its glyphs");
    // One entry more than there are glyphs, since glyph i spans starts[i] to starts[i + 1]. Short
    // entries store half the offset: 150 means byte 300.
    std::vector<size_t> starts(numGlyphs + 1);
    for (size_t i = 0; i <= numGlyphs; ++i) {
        size_t at = loca.offset + i * entry;
        starts[i] = longLoca ? r.U32(at) : 2 * static_cast<size_t>(r.U16(at));
        if (starts[i] > glyf.length || (i > 0 && starts[i] < starts[i - 1]))
            return Fail(why, "a glyph location lies outside 'glyf'");
    }
    // Outlines, and the glyphs each composite uses.
    std::vector<std::vector<uint32_t>> parts(numGlyphs);
    for (size_t i = 0; i < numGlyphs; ++i) {
        if (starts[i] == starts[i + 1]) continue;  // empty glyph
        size_t g = glyf.offset + starts[i], end = glyf.offset + starts[i + 1];
        if (g + 10 > end) return Fail(why, "glyph " + std::to_string(i) + " is cut short");
        int contours = r.S16(g);
        if (contours >= 0) {
            if (!SimpleGlyphFits(r, g, end, contours))
                return Fail(why, "glyph " + std::to_string(i) + " overruns its outline");
            continue;
        }
        for (size_t at = g + 10;;) {
            if (at + 4 > end) return Fail(why, "glyph " + std::to_string(i) + " is cut short");
            uint32_t flags = r.U16(at), part = r.U16(at + 2);
            // Parts placed by matching points (not by x, y offsets) are not read: the reader
            // stops on them.
            if (!(flags & 2))
                return Fail(why, "glyph " + std::to_string(i) + " places a part by points");
            if (part >= numGlyphs)
                return Fail(why, "glyph " + std::to_string(i) + " uses a glyph that is not there");
            parts[i].push_back(part);
            // Flags of 35 (1 + 2 + 32) give a record of 8 bytes with another after it; flags of 2
            // give 6 bytes and end the list. Each round moves on by at least 6 bytes, so the loop
            // ends.
            at += 4 + ((flags & 1) ? 4 : 2);
            at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            if (at > end) return Fail(why, "glyph " + std::to_string(i) + " is cut short");
            if (!(flags & 32)) break;
        }
    }
    // Composites read their parts recursively: no cycles, and a shallow nesting.
    constexpr int k_MaxNesting = 8;
    // -1 is not yet visited; 0 or more is finished: 0 for a glyph without parts, else one more
    // than its deepest part. The explicit stack keeps a long chain of composites from using up the
    // call stack.
    std::vector<int> depth(numGlyphs, -1);  // -2: being visited
    std::vector<std::pair<size_t, size_t>> stack;
    for (size_t root = 0; root < numGlyphs; ++root) {
        if (depth[root] >= 0) continue;
        stack.push_back({root, 0});
        depth[root] = -2;
        while (!stack.empty()) {
            auto& [glyph, next] = stack.back();
            if (next < parts[glyph].size()) {
                // next is advanced before the push below, which may move the stack's storage and
                // leave glyph and next dangling.
                uint32_t p = parts[glyph][next++];
                if (depth[p] == -2)
                    return Fail(why, "glyph " + std::to_string(p) + " contains itself");
                if (depth[p] < 0) {
                    depth[p] = -2;
                    stack.push_back({p, 0});
                }
                continue;
            }
            int d = 0;
            for (uint32_t p : parts[glyph]) d = std::max(d, depth[p] + 1);
            if (d > k_MaxNesting) return Fail(why, "composite glyphs nest too deep");
            depth[glyph] = d;
            stack.pop_back();
        }
    }

    // Character maps the reader may pick (Unicode, or Microsoft Unicode BMP / full).
    size_t maps = r.U16(cmap.offset + 2);
    if (4 + 8 * maps > cmap.length) return Fail(why, "'cmap' shorter than its directory");
    size_t chosen = 0;
    for (size_t i = 0; i < maps; ++i) {
        size_t rec = cmap.offset + 4 + 8 * i;
        uint32_t platform = r.U16(rec), encoding = r.U16(rec + 2);
        // The last matching record wins. rec is at least 4, so 0 can stand for none found.
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = rec;
    }
    if (!chosen) return Fail(why, "no Unicode character map");
    size_t sub = r.U32(chosen + 4);
    if (sub + 8 > cmap.length) return Fail(why, "character map past the end of 'cmap'");
    size_t room = cmap.length - sub;
    size_t m = cmap.offset + sub;
    switch (r.U16(m)) {
        case 0:
            if (r.U16(m + 2) > room) return Fail(why, "character map cut short");
            break;
        case 4:
            if (14 > room) return Fail(why, "character map cut short");
            break;
        case 6:
            if (10 + 2 * static_cast<size_t>(r.U16(m + 8)) > room)
                return Fail(why, "character map cut short");
            break;
        case 12:
        case 13:
            // Dividing avoids a product that a huge group count could overflow. With 40 bytes of
            // room, (40 - 16) / 12 allows 2 groups.
            if (room < 16 || (room - 16) / 12 < r.U32(m + 12))
                return Fail(why, "character map cut short");
            break;
        default:
            return Fail(why, "character map of an unsupported format");
    }

    // Kerning by classes indexes class1 x class2 records: they must fit the table.
    if (gpos.present && gpos.length >= 10 && r.U16(gpos.offset) == 1 &&
        r.U16(gpos.offset + 2) == 0) {
        size_t list = gpos.offset + r.U16(gpos.offset + 8);
        size_t gposEnd = gpos.offset + gpos.length;
        size_t lookups = r.U16(list);
        for (size_t i = 0; i < lookups; ++i) {
            size_t lookup = list + r.U16(list + 2 + 2 * i);
            if (r.U16(lookup) != 2) continue;
            size_t subtables = r.U16(lookup + 4);
            for (size_t s = 0; s < subtables; ++s) {
                size_t t = lookup + r.U16(lookup + 6 + 2 * s);
                if (r.U16(t) != 2) continue;
                // Each pair of classes counts as 2 bytes: 10 x 12 classes need 16 + 240 = 256
                // bytes from the subtable's start.
                size_t records = 16 + 2 * static_cast<size_t>(r.U16(t + 12)) * r.U16(t + 14);
                if (t + records > gposEnd) return Fail(why, "kerning classes past 'GPOS'");
            }
        }
    }
    return true;
}

}  // namespace qmx
