#pragma once
// The registered type of a component: its name, how to create one and its settings.
//
// In the header, inside the class:      QMX_COMPONENT(TrackManager)
// and a settings declaration (optional): static void DeclareSettings(Settings<TrackManager>& s);
// In one .cpp file:                      QMX_REGISTER_COMPONENT(TrackManager)
// A derived component's DeclareSettings calls its base's first.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/ComponentMacro.h"
#include "platform/data/FieldTable.h"

namespace qmx {

class ComponentType {
public:
    using Factory = std::unique_ptr<Component> (*)();

    ComponentType(std::string name, Factory create) : m_Name(std::move(name)), m_Create(create) {}
    const std::string& Name() const { return m_Name; }
    std::unique_ptr<Component> Create() const { return m_Create(); }
    FieldTable& Fields() { return m_Fields; }
    const FieldTable& Fields() const { return m_Fields; }

    template <class T>
    static ComponentType Make(const char* name) {
        ComponentType t(name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
        if constexpr (requires(Settings<T> & s) { T::DeclareSettings(s); }) {
            Settings<T> s(t.m_Fields);
            T::DeclareSettings(s);
        }
        return t;
    }

private:
    std::string m_Name;
    Factory m_Create;
    FieldTable m_Fields;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    void Register(const ComponentType* type);
    const ComponentType* Find(const std::string& name) const;
    const std::vector<const ComponentType*>& All() const { return m_Types; }

private:
    std::vector<const ComponentType*> m_Types;
};

struct ComponentRegistrar {
    explicit ComponentRegistrar(const ComponentType* type) {
        ComponentRegistry::Get().Register(type);
    }
};

}  // namespace qmx

#define QMX_REGISTER_COMPONENT(T)                                                     \
    const ::qmx::ComponentType& T::StaticType() {                                     \
        static const ::qmx::ComponentType s_Type = ::qmx::ComponentType::Make<T>(#T); \
        return s_Type;                                                                \
    }                                                                                 \
    static const ::qmx::ComponentRegistrar s_Registrar_##T(&T::StaticType());
