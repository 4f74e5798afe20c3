#pragma once
// Named read-only values the game publishes for tools outside it: scripted input
// (`wait-state`), the --report summary, the browser test hook and the debug overlay.
//   Probes::Set("topState", [] { return ...; });
#include <functional>
#include <string>

namespace qmx {

class Probes {
public:
    using Getter = std::function<std::string()>;
    static void Set(const std::string& name, Getter getter);
    static void Remove(const std::string& name);
    // The value, or empty when nothing publishes it.
    static std::string Get(const std::string& name);
    static bool Has(const std::string& name);
};

}  // namespace qmx
