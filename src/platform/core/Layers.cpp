/*
 * Keeps one process-wide table of layer names, built with a few presets on first use, and
 * translates between a name and its index; lookups read whatever SetName last stored.
 */
#include "platform/core/Layers.h"

#include <array>

namespace qmx {
namespace {
std::array<std::string, Layers::k_Count>& Names() {
    static std::array<std::string, Layers::k_Count> names = [] {
        std::array<std::string, Layers::k_Count> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
    auto& n = Names();
    for (int i = 0; i < k_Count; ++i)
        if (!name.empty() && n[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // Returned by reference, so an out-of-range number needs an empty string that outlives the
    // call.
    static const std::string none;
    if (layer < 0 || layer >= k_Count) return none;
    return Names()[layer];
}

void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < k_Count) Names()[layer] = name;
}

}  // namespace qmx
