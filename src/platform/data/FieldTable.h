#pragma once
// One declaration of a type's settings (key, type, default from the member initialiser) that
// serves JSON loading, copying and a debug dump. Works for components and for plain records
// (structs nested in settings).
//
//   struct Zone {
//       int length = 100;
//       std::vector<Ref<Entity>> spots;
//       static void DeclareSettings(Settings<Zone>& s) {
//           s.Field("length", &Zone::length).Field("spots", &Zone::spots);
//       }
//   };
#include <functional>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/data/LoadContext.h"

namespace qmx {

struct FieldInfo {
    std::string key;
    std::string kind;
    std::function<void(void* obj, const Json& value, LoadContext& ctx)> load;
    std::function<void(void* dst, const void* src, const RefRemap& remap)> copy;
    std::function<Json(const void* obj)> dump;
};

// A rule over a loaded object as a whole (a name that must be given, one bound below another):
// `fault` says what is wrong, or nothing; `repair` then puts back a value the object can run with.
struct FieldCheck {
    std::string key;
    std::function<std::string(const void* obj)> fault;
    std::function<void(void* obj)> repair;
};

class FieldTable {
public:
    std::vector<FieldInfo> fields;
    // Run after every load of an object, keys given or not; one whose key already failed to
    // load is skipped, so that one fault is one error.
    std::vector<FieldCheck> checks;

    const FieldInfo* Find(const std::string& key) const;
    // Loads every key of the object; unknown keys are reported as errors. `skip` lists keys
    // the caller handles itself.
    void Load(void* obj, const Json& json, LoadContext& ctx,
              std::initializer_list<const char*> skip = {}) const;
    void Copy(void* dst, const void* src, const RefRemap& remap) const;
    Json Dump(const void* obj) const;
};

template <class T>
class Settings;

// A lower bound for a numeric setting: `.Field("cost", &Item::cost, AtLeast<int32_t>{0})`.
template <class V>
struct AtLeast {
    V minimum;
};

// Both bounds: `.Field("laneOffset", &T::laneOffset, Within<float>{0.1f, 10.0f})`. A value
// outside is an error of the field and does not take effect (the member keeps what it had).
template <class V>
struct Within {
    V minimum, maximum;
};

namespace detail {
std::string BoundText(double v);
}

}  // namespace qmx

#include "platform/data/SettingTraits.h"

namespace qmx {

template <class T>
class Settings {
public:
    explicit Settings(FieldTable& table) : m_Table(table) {}

    // Members of a base class are accepted too (a derived type declares its base's settings).
    template <class V, class B>
    requires std::is_base_of_v<B, T> Settings& Field(const char* key, V B::*baseMember) {
        V T::*member = baseMember;
        FieldInfo f;
        f.key = key;
        f.kind = SettingTraits<V>::Kind();
        f.load = [member](void* obj, const Json& value, LoadContext& ctx) {
            SettingTraits<V>::Load(value, static_cast<T*>(obj)->*member, ctx);
        };
        f.copy = [member](void* dst, const void* src, const RefRemap& remap) {
            V& d = static_cast<T*>(dst)->*member;
            d = static_cast<const T*>(src)->*member;
            SettingTraits<V>::Remap(d, remap);
        };
        f.dump = [member](const void* obj) {
            return SettingTraits<V>::Dump(static_cast<const T*>(obj)->*member);
        };
        m_Table.fields.push_back(std::move(f));
        return *this;
    }

    // A value below the bound is an error of the field (so the record it belongs to is as
    // bad as one with a field of the wrong kind); the member keeps the bound.
    template <class V, class B>
    requires std::is_base_of_v<B, T> Settings& Field(const char* key, V B::*baseMember,
                                                     AtLeast<V> bound) {
        Field(key, baseMember);
        V T::*member = baseMember;
        FieldInfo& f = m_Table.fields.back();
        f.load = [member, plain = std::move(f.load), bound](void* obj, const Json& value,
                                                            LoadContext& ctx) {
            plain(obj, value, ctx);
            V& v = static_cast<T*>(obj)->*member;
            if (v < bound.minimum) {
                ctx.Error("must be " + std::to_string(bound.minimum) + " or more, found " +
                          std::to_string(v));
                v = bound.minimum;
            }
        };
        return *this;
    }

    template <class V, class B>
    requires std::is_base_of_v<B, T> Settings& Field(const char* key, V B::*baseMember,
                                                     Within<V> bound) {
        Field(key, baseMember);
        V T::*member = baseMember;
        FieldInfo& f = m_Table.fields.back();
        f.load = [member, plain = std::move(f.load), bound](void* obj, const Json& value,
                                                            LoadContext& ctx) {
            V& v = static_cast<T*>(obj)->*member;
            const V before = v;
            plain(obj, value, ctx);
            if (!(v >= bound.minimum && v <= bound.maximum)) {
                ctx.Error("must be from " + detail::BoundText(bound.minimum) + " to " +
                          detail::BoundText(bound.maximum) + ", found " + value.dump());
                v = before;
            }
        };
        return *this;
    }

    // A rule over the whole object, reported at `key`: fault(obj) is empty when it holds.
    template <class Fault, class Repair>
    Settings& Check(const char* key, Fault fault, Repair repair) {
        m_Table.checks.push_back(
            {key, [fault](const void* obj) { return fault(*static_cast<const T*>(obj)); },
             [repair](void* obj) { repair(*static_cast<T*>(obj)); }});
        return *this;
    }

private:
    FieldTable& m_Table;
};

// Field table of a plain record type with a static DeclareSettings.
template <class S>
const FieldTable& RecordFields() {
    static const FieldTable table = [] {
        FieldTable t;
        Settings<S> s(t);
        S::DeclareSettings(s);
        return t;
    }();
    return table;
}

}  // namespace qmx
