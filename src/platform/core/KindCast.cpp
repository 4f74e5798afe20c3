#include "platform/core/KindCast.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

namespace qmx::kinds {
namespace {
// Rows by class; a node map keeps each row where it is as others are added.
std::unordered_map<const std::type_info*, std::vector<std::ptrdiff_t>>& Rows() {
    static std::unordered_map<const std::type_info*, std::vector<std::ptrdiff_t>> rows;
    return rows;
}
size_t g_NextSlot = 0;
}  // namespace

size_t NextSlot() {
    return g_NextSlot++;
}

std::ptrdiff_t AskOffset(Component* c, size_t slot, Caster cast) {
    std::vector<std::ptrdiff_t>& row = Rows()[&typeid(*c)];
    // Only an attached component keeps its row: inside its constructor (before it is attached)
    // typeid names a base class, whose row would be wrong for the object later.
    if (c->GetEntity()) c->m_KindRow = &row;
    // Room for columns still to come, so that a new question seldom grows a row mid-game.
    if (row.size() <= slot) row.resize(std::max(slot + 1, g_NextSlot) + 64, k_Unknown);
    std::ptrdiff_t& offset = row[slot];
    if (offset == k_Unknown) {
        void* t = cast(c);
        offset = t ? static_cast<char*>(t) - reinterpret_cast<char*>(c) : k_NotA;
    }
    return offset;
}

}  // namespace qmx::kinds
