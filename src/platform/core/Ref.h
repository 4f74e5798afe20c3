#pragma once
// Weak, generational reference to an entity or component. Reads as none once the target
// is destroyed (at the end of the frame in which Destroy was called).
#include <type_traits>

#include "platform/core/Object.h"

namespace qmx {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Id(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : m_Id(other.Id()) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(m_Id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return m_Id == other.m_Id; }
    bool operator==(const T* other) const { return Get() == other; }

    ObjectId Id() const { return m_Id; }
    void Reset() { m_Id = {}; }

    // Only for the loaders and the template copier, which know the target's type.
    static Ref FromId(ObjectId id) {
        Ref r;
        r.m_Id = id;
        return r;
    }

private:
    ObjectId m_Id;
};

}  // namespace qmx
