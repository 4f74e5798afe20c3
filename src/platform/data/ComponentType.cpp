#include "platform/data/ComponentType.h"

#include "platform/core/Log.h"

namespace qmx {

// Declared with Component, defined beside the type registry it reads, so the core needs
// nothing of this module.
const char* Component::TypeName() const {
    const ComponentType* t = Type();
    return t ? t->Name().c_str() : "Component";
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::Register(const ComponentType* type) {
    if (Find(type->Name())) {
        Log::Error("Component type registered twice: " + type->Name());
        return;
    }
    m_Types.push_back(type);
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    for (const ComponentType* t : m_Types)
        if (t->Name() == name) return t;
    return nullptr;
}

}  // namespace qmx
