#pragma once
// Analytics stand-in: custom events as JSON lines, one object a line, flushed as written:
//   {"event": NAME, "params": {...}}   (params omitted when there are none)
// Keys keep the order in which the sender added them; value kinds survive (a float always
// carries a fraction or an exponent).
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qmx {

using AnalyticsValue = std::variant<int32_t, float, bool, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class Analytics {
public:
    static void CustomEvent(const std::string& name);
    static void CustomEvent(const std::string& name, const AnalyticsParams& params);

    // Opens the sink (appending). Without a file, events go nowhere (an unavailable service).
    static void SetFile(const std::string& path);
    static void Close();
    // Called after each line is written (the browser build syncs its storage).
    static void SetOnWrite(void (*callback)());

    // The line that would be written (tests).
    static std::string FormatLine(const std::string& name, const AnalyticsParams* params);
};

}  // namespace qmx
