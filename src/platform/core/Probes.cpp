/*
 * Keeps getters by name in a map built on first use, so static initialisers elsewhere can publish.
 * Get runs the getter on each call; an unknown name or an empty getter gives an empty string.
 */
#include "platform/core/Probes.h"

#include <unordered_map>

namespace qmx {
namespace {
std::unordered_map<std::string, Probes::Getter>& Map() {
    static std::unordered_map<std::string, Probes::Getter> m;
    return m;
}
}  // namespace

void Probes::Set(const std::string& name, Getter getter) {
    Map()[name] = std::move(getter);
}
void Probes::Remove(const std::string& name) {
    Map().erase(name);
}
bool Probes::Has(const std::string& name) {
    return Map().count(name) != 0;
}
std::string Probes::Get(const std::string& name) {
    auto it = Map().find(name);
    return it == Map().end() || !it->second ? std::string() : it->second();
}

}  // namespace qmx
