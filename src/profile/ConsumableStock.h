#pragma once
// Power-ups in stock: type -> count, kept in the order the types were first added, which is
// the order the file lists them in. A type that is not held has no entry.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "profile/ConsumableType.h"

namespace qmx {

class ConsumableStock {
public:
    using Entry = std::pair<ConsumableType, int32_t>;

    // The count, creating the entry with 0 when absent.
    int32_t& operator[](ConsumableType type) {
        if (Entry* e = FindEntry(type)) return e->second;
        m_Entries.emplace_back(type, 0);
        return m_Entries.back().second;
    }
    bool Contains(ConsumableType type) const { return FindEntry(type) != nullptr; }
    // 0 when the type is not held.
    int32_t Count(ConsumableType type) const {
        const Entry* e = FindEntry(type);
        return e ? e->second : 0;
    }
    void Remove(ConsumableType type) {
        m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                       [type](const Entry& e) { return e.first == type; }),
                        m_Entries.end());
    }
    void Clear() { m_Entries.clear(); }
    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    auto begin() const { return m_Entries.begin(); }
    auto end() const { return m_Entries.end(); }
    bool operator==(const ConsumableStock&) const = default;

private:
    Entry* FindEntry(ConsumableType type) {
        for (Entry& e : m_Entries)
            if (e.first == type) return &e;
        return nullptr;
    }
    const Entry* FindEntry(ConsumableType type) const {
        return const_cast<ConsumableStock*>(this)->FindEntry(type);
    }

    std::vector<Entry> m_Entries;
};

}  // namespace qmx
