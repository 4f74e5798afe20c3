#pragma once
// Base of every engine object that others may refer to (entities and components).
// Each live object owns a slot in a table; a weak reference is the slot index plus the
// slot's generation, so a reference to a destroyed object reads as none instead of dangling.
#include <cstddef>
#include <cstdint>

namespace qmx {

struct ObjectId {
    uint32_t index = 0;       // 0 means none
    uint32_t generation = 0;  // bumped each time the slot is reused
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Entities and components come from the engine's pool of freed blocks (BlockPool): the
    // objects a run makes and destroys all along reuse memory rather than ask the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    ObjectId Id() const { return m_Id; }
    // True once Destroy has been requested; the object still exists until the frame ends.
    bool IsDestroyRequested() const { return m_DestroyRequested; }

    // Looks an id up: the object, or nullptr once it is gone.
    static Object* Resolve(ObjectId id);
    static size_t LiveCount();
    // Objects made since the process started (tools: a frame that made none changed no tree).
    static uint64_t CreatedCount();

protected:
    friend class Engine;
    bool m_DestroyRequested = false;

private:
    ObjectId m_Id;
};

}  // namespace qmx
