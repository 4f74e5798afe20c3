#pragma once
// Checks a TrueType file before stb_truetype sees it. stb_truetype trusts every offset and
// count in a font; this refuses what would take it outside the buffer or into a loop: a
// table directory or table past the end, a glyph location past the glyph table, a character
// map whose 32-bit sizes do not fit, a glyph whose outline overruns its bytes or whose
// contours are out of order, composite glyphs that contain themselves, nest too deep or
// place their parts by matching points (which stb_truetype stops on), and
// kerning classes larger than their table. Offsets of 16 bits inside a table that is in the
// file can reach at most k_FontGuardBytes past its end: the loader appends that many zero
// bytes, which stb reads as empty counts.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qmx {

constexpr size_t k_FontGuardBytes = 2u << 20;

// True when `data` is a single TrueType font (glyf outlines) that stb_truetype may read;
// otherwise false with `why`.
bool CheckTrueType(const uint8_t* data, size_t size, std::string& why);

}  // namespace qmx
