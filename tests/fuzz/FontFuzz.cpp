// libFuzzer target for fonts: any bytes are offered as a TrueType file; a font that is
// accepted is measured, wrapped and drawn (glyph outlines rasterised into the atlas) for a
// few characters, including ones it may not have. Nothing may crash or read out of bounds.
#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Overlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qmx;
    static bool s_Quiet = [] {
        Log::SetEchoToStderr(false);
        return true;
    }();
    (void)s_Quiet;
    Font font;
    if (!font.LoadMemory(std::vector<uint8_t>(data, data + size), "fuzz.ttf")) return 0;
    const char* text = "AB AV\xc3\xa9?\xf0\x9f\xa6\x96";
    (void)font.LineHeight(32);
    (void)font.MeasureWidth(text, 20);
    std::vector<TextLine> lines;
    font.Wrap(text, 24, 40, lines);
    for (float px : {12.0f, 48.0f, 128.0f}) font.Draw(text, {10, 10}, px, glm::vec4(1.0f));
    Overlay::Clear();
    Textures::Clear();
    return 0;
}
