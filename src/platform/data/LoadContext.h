#pragma once
// Where a loader is, for error messages that name the file, the entity and the field, and
// the references to resolve once the whole file is built.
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
    void Add(ObjectId from, ObjectId to) { m_Map[from.index] = {from.generation, to}; }
    ObjectId Map(ObjectId id) const {
        auto it = m_Map.find(id.index);
        if (it == m_Map.end() || it->second.first != id.generation) return id;
        return it->second.second;
    }
    void Clear() { m_Map.clear(); }
    void Reserve(size_t n) { m_Map.reserve(n); }

private:
    std::unordered_map<uint32_t, std::pair<uint32_t, ObjectId>> m_Map;
};

}  // namespace qmx
