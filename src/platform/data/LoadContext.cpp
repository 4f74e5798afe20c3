/*
 * Builds the position text for load errors, counts them, and runs the deferred steps.
 */
#include "platform/data/LoadContext.h"

#include "platform/core/Log.h"

namespace qmx {

std::string LoadContext::Where() const {
    std::string w = file.empty() ? std::string("<content>") : file;
    if (!entity.empty()) w += ": entity '" + entity + "'";
    if (!component.empty()) w += " component '" + component + "'";
    if (!field.empty()) w += " field '" + field + "'";
    return w;
}

void LoadContext::Error(const std::string& message) {
    ++errors;
    Log::Error(Where() + ": " + message);
}

void LoadContext::Warning(const std::string& message) { Log::Warning(Where() + ": " + message); }

void LoadContext::RunFixups() {
    // The list is moved out first, so a fixup that defers another does not disturb this loop; the
    // new one waits for the next RunFixups.
    auto fixups = std::move(m_Fixups);
    m_Fixups.clear();
    for (auto& f : fixups) f(*this);
}

}  // namespace qmx
