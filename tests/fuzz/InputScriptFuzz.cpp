// libFuzzer target for input scripts: any bytes are parsed; a script is either refused with
// "line N: why" or yields events whose numbers are finite and within their bounds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qmx;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptEvent> events;
    std::string error;
    if (!ParseInputScript(text, events, error)) {
        if (error.rfind("line ", 0) != 0 || !events.empty()) std::abort();
        return 0;
    }
    for (const ScriptEvent& e : events) {
        if (!std::isfinite(e.point.x) || !std::isfinite(e.point.y) || !std::isfinite(e.value))
            std::abort();
        if (!(e.seconds > 0.0f && e.seconds <= k_MaxWaitSeconds)) std::abort();
        if (!(e.pixels > 0.0f && e.pixels <= k_MaxSwipePixels)) std::abort();
        if (e.frame < 0 || e.line < 1) std::abort();
    }
    return 0;
}
