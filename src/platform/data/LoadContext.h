#pragma once
// Where a loader is, for error messages that name the file, the entity and the field, and
// the references to resolve once the whole file is built.
#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace qmx {

class Entity;

class LoadContext {
public:
    std::string file;
    std::string entity;
    std::string component;
    std::string field;
    int errors = 0;

    // "file: entity 'E' component 'C' field 'F': message"
    std::string Where() const;
    void Error(const std::string& message);
    void Warning(const std::string& message);

    // Entities of this file by their "id" (references are written as ids).
    std::unordered_map<std::string, Entity*> ids;
    // Run after the file is built, with ids complete.
    void Defer(std::function<void(LoadContext&)> fixup) { m_Fixups.push_back(std::move(fixup)); }
    void RunFixups();

private:
    std::vector<std::function<void(LoadContext&)>> m_Fixups;
};

// Maps objects of a copied tree's source to the copies (template instancing).
class RefRemap {
public:
    void Add(ObjectId from, ObjectId to) {
        m_Entries.push_back(
            {from.index, from.generation, static_cast<uint32_t>(m_Entries.size()), to});
        m_Sorted = false;
    }
    ObjectId Map(ObjectId id) const {
        if (!m_Sorted) Sort();
        auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), id.index,
                                   [](const Entry& e, uint32_t index) { return e.index < index; });
        if (it == m_Entries.end() || it->index != id.index || it->generation != id.generation)
            return id;
        return it->to;
    }
    // Keeps the room: a remap reused for one copy after another stops allocating.
    void Clear() { m_Entries.clear(); }
    void Reserve(size_t n) { m_Entries.reserve(n); }

private:
    // A flat table, sorted on first use: one copy adds every entry, then only looks up.
    struct Entry {
        uint32_t index;
        uint32_t generation;
        uint32_t order;  // of adding
        ObjectId to;
    };
    void Sort() const {
        // Of two entries for one slot the later one wins, as an overwrite would. (std::sort:
        // stable_sort would allocate.)
        std::sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) {
            return a.index != b.index ? a.index < b.index : a.order < b.order;
        });
        auto last = std::unique(m_Entries.rbegin(), m_Entries.rend(),
                                [](const Entry& a, const Entry& b) { return a.index == b.index; });
        m_Entries.erase(m_Entries.begin(), last.base());
        m_Sorted = true;
    }
    mutable std::vector<Entry> m_Entries;
    mutable bool m_Sorted = true;
};

}  // namespace qmx
