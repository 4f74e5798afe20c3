#pragma once
// Named layers (render and physics share the numbers), and layer masks.
#include <string>

namespace qmx {

class Layers {
public:
    static constexpr int k_Count = 32;
    static constexpr int Default = 0;
    static constexpr int UI = 5;
    // Number of a named layer, or -1.
    static int NameToLayer(const std::string& name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, const std::string& name);
    static constexpr unsigned Mask(int layer) { return 1u << layer; }
    static constexpr unsigned k_All = 0xFFFFFFFFu;
};

}  // namespace qmx
