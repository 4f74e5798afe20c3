#pragma once
// dynamic_cast for components, answered from a table. Whether a component's class is a T (and
// where its T sits inside it) is asked of the language once per class and T, then kept: each
// class has a row of answers, one column per T that was ever asked for, and each component
// points at its class's row once it has been asked about. GCC's dynamic_cast compares type
// names as strings, which made per-frame lookups the main cost of a frame; a table read is an
// index. The table belongs to the game thread, like the rest of the engine.
#include <climits>
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"

namespace qmx {
namespace kinds {

constexpr std::ptrdiff_t k_NotA = PTRDIFF_MAX;
constexpr std::ptrdiff_t k_Unknown = PTRDIFF_MIN;
using Caster = void* (*)(Component*);

size_t NextSlot();
// The column of T: one number per type for the whole process.
template <class T>
size_t Slot() {
    static const size_t slot = NextSlot();
    return slot;
}
template <class T>
void* CastTo(Component* c) {
    return static_cast<void*>(dynamic_cast<T*>(c));
}
// Finds c's row (by its dynamic type), asks dynamic_cast when the cell is empty.
std::ptrdiff_t AskOffset(Component* c, size_t slot, Caster cast);

// The byte offset of the T inside c, or k_NotA.
inline std::ptrdiff_t Offset(Component* c, size_t slot, Caster cast) {
    if (const std::vector<std::ptrdiff_t>* row = c->m_KindRow; row && slot < row->size())
        if (std::ptrdiff_t offset = (*row)[slot]; offset != k_Unknown) return offset;
    return AskOffset(c, slot, cast);
}

}  // namespace kinds

// The same answer as dynamic_cast<T*>(c).
template <class T>
T* KindCast(Component* c) {
    if (!c) return nullptr;
    std::ptrdiff_t offset = kinds::Offset(c, kinds::Slot<T>(), &kinds::CastTo<T>);
    if (offset == kinds::k_NotA) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

}  // namespace qmx
