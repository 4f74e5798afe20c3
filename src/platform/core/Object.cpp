/*
 * Gives each live object a slot in one shared table and an id made of the slot's index and
 * generation, which lets Resolve tell a current id from a stale one. The constructor takes the
 * most recently freed slot, or adds one when none is free, and the destructor releases it.
 */
#include "platform/core/Object.h"

#include <vector>

#include "platform/core/BlockPool.h"

namespace qmx {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is "none"
    std::vector<uint32_t> free;
    size_t live = 0;
    uint64_t created = 0;
};

Table& Objects() {
    static Table t;
    return t;
}

}  // namespace

void* Object::operator new(std::size_t size) {
    return BlockPool::Allocate(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
    BlockPool::Free(p, size);
}

Object::Object() {
    Table& t = Objects();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    m_Id = {index, t.slots[index].generation};
    ++t.live;
    ++t.created;
}

Object::~Object() {
    Table& t = Objects();
    Slot& s = t.slots[m_Id.index];
    s.object = nullptr;
    // An object with id {7, 1} leaves slot 7 at generation 2. The next object there gets {7, 2},
    // and the old id resolves to nullptr.
    ++s.generation;
    t.free.push_back(m_Id.index);
    --t.live;
}

Object* Object::Resolve(ObjectId id) {
    if (!id.index) return nullptr;
    Table& t = Objects();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

size_t Object::LiveCount() {
    return Objects().live;
}
uint64_t Object::CreatedCount() {
    return Objects().created;
}

}  // namespace qmx
