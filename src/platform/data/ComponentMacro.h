#pragma once
// The one line a component's class needs, QMX_COMPONENT(T), without the settings machinery:
// a header whose settings are declared out of line includes only this. ComponentType.h has
// the registration side (QMX_REGISTER_COMPONENT) and the Settings a declaration fills.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qmx {
class ComponentType;
// Enough for a settings declaration made out of line: `static void DeclareSettings(Settings<T>&);`
template <class T>
class Settings;
}  // namespace qmx

#define QMX_COMPONENT(T)                                                       \
public:                                                                        \
    static const ::qmx::ComponentType& StaticType();                           \
    const ::qmx::ComponentType* Type() const override { return &StaticType(); } \
                                                                               \
public:
