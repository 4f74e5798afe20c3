/*
 * Converts single settings between JSON and typed C++ members, with the type choosing its traits
 * at compile time. Load checks the kind of the JSON value and reports a mismatch through
 * LoadContext; Dump goes the other way; Remap redirects references after a tree is copied, and
 * does nothing for plain values. Lists and records pass the work on to their parts and put
 * ctx.field back afterwards, so later errors name the right field. References finish late: Load
 * only queues a fixup, so the member must stay at its address until LoadContext::RunFixups has
 * run.
 */
#pragma once
// How each kind of setting value is read from JSON, copied between template and instance,
// and dumped. Modules add their own asset kinds by specialising SettingTraits<T>.
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/data/Json.h"
#include "platform/data/LoadContext.h"

namespace qmx {

// Declared without a body, so a setting of a type that has no traits fails to compile instead of
// being skipped. Enable exists for the specialisations below that cover a whole family of types
// through enable_if.
template <class T, class Enable = void>
struct SettingTraits;

// The field table of a record type S, through which the record traits at the end load, dump and
// remap its members.
template <class S>
const FieldTable& RecordFields();

// Optional names for enum settings: specialise with a static `const char* const names[]` and
// `count`, or leave it and write enums as integers.
template <class E>
struct EnumNames {
    // The index of a name is the value of its enumerator, so a specialisation must list the names
    // in value order from 0, without gaps. The null here is never read, because the count of 0
    // keeps Load and Dump away from it.
    static constexpr const char* const* names = nullptr;
    static constexpr int count = 0;
};

namespace detail {
inline bool ReadFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}
// Accepts an array of minCount to N numbers. Elements are written as they are read, so out may be
// half filled when this returns false: callers pass a scratch array and copy it only on success.
template <int N>
bool ReadVec(const Json& j, float* out, int minCount) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N)
        return false;
    for (size_t i = 0; i < j.size(); ++i)
        if (!ReadFloat(j[i], out[i])) return false;
    return true;
}
}  // namespace detail

template <>
struct SettingTraits<bool> {
    static const char* Kind() { return "bool"; }
    static void Load(const Json& j, bool& v, LoadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else
            ctx.Error("expected true or false");
    }
    static Json Dump(const bool& v) { return v; }
    static void Remap(bool&, const RefRemap&) {}
};

template <class I>
struct SettingTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static const char* Kind() { return "int"; }
    // The two branches exist because nlohmann's parser stores non-negative integers as unsigned
    // and negative ones as signed. For a uint8_t, 300 fails the unsigned test against 255, and -1
    // fails the signed test against 0. The is_unsigned_v test comes before the last comparison
    // because the maximum of uint64_t would turn into -1 as an int64_t.
    static void Load(const Json& j, I& v, LoadContext& ctx) {
        // Goes by how the number was written: 3 passes, but 3.0 is stored as floating point and
        // refused.
        if (!j.is_number_integer()) {
            ctx.Error("expected an integer");
            return;
        }
        // Never narrowed: a number the member cannot hold is an error, not another number.
        const bool fits =
            j.is_number_unsigned()
                ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<I>::max())
                : j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<I>::min()) &&
                      (std::is_unsigned_v<I> ||
                       j.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<I>::max()));
        if (fits)
            v = j.get<I>();
        else
            ctx.Error("the integer " + j.dump() + " is out of range");
    }
    static Json Dump(const I& v) { return v; }
    static void Remap(I&, const RefRemap&) {}
};

template <class F>
struct SettingTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static const char* Kind() { return "float"; }
    static void Load(const Json& j, F& v, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.Error("expected a number");
            return;
        }
        // Read as double whatever F is, so that the range is checked before narrowing. For a float
        // member 1e39 is a finite double above the float maximum of about 3.4e38, and is reported
        // instead of becoming infinity.
        const double d = j.get<double>();
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<F>::max())
            v = static_cast<F>(d);
        else
            ctx.Error("the number " + j.dump() + " is out of range");
    }
    static Json Dump(const F& v) { return v; }
    static void Remap(F&, const RefRemap&) {}
};

template <class E>
struct SettingTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* Kind() { return "enum"; }
    static void Load(const Json& j, E& v, LoadContext& ctx) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return;
        }
        if (j.is_string()) {
            // The position of the matching name becomes the value: with names {"A", "B", "C"}, "C"
            // loads as 2. The match is exact, including case. An enum without names has nothing to
            // loop over, so any string ends in the error below.
            for (int i = 0; i < EnumNames<E>::count; ++i)
                if (j.get<std::string>() == EnumNames<E>::names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
            ctx.Error("unknown value \"" + j.get<std::string>() + "\"");
            return;
        }
        ctx.Error("expected an enum name or integer");
    }
    // Writes the name where there is one, otherwise the integer; Load takes both forms.
    static Json Dump(const E& v) {
        int i = static_cast<int>(v);
        if (i >= 0 && i < EnumNames<E>::count) return EnumNames<E>::names[i];
        return i;
    }
    static void Remap(E&, const RefRemap&) {}
};

template <>
struct SettingTraits<std::string> {
    static const char* Kind() { return "string"; }
    static void Load(const Json& j, std::string& v, LoadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            ctx.Error("expected a string");
    }
    static Json Dump(const std::string& v) { return v; }
    static void Remap(std::string&, const RefRemap&) {}
};

template <>
struct SettingTraits<glm::vec2> {
    static const char* Kind() { return "vec2"; }
    static void Load(const Json& j, glm::vec2& v, LoadContext& ctx) {
        // Scratch space: [1, "x"] fails after its first number was stored, and v must not end up
        // with half of it.
        float f[2] = {0, 0};
        if (detail::ReadVec<2>(j, f, 2))
            v = {f[0], f[1]};
        else
            ctx.Error("expected [x, y]");
    }
    static Json Dump(const glm::vec2& v) { return Json::array({v.x, v.y}); }
    static void Remap(glm::vec2&, const RefRemap&) {}
};

template <>
struct SettingTraits<glm::vec3> {
    static const char* Kind() { return "vec3"; }
    static void Load(const Json& j, glm::vec3& v, LoadContext& ctx) {
        float f[3] = {0, 0, 0};
        if (detail::ReadVec<3>(j, f, 3))
            v = {f[0], f[1], f[2]};
        else
            ctx.Error("expected [x, y, z]");
    }
    static Json Dump(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void Remap(glm::vec3&, const RefRemap&) {}
};

// Colours and other 4-vectors: [r, g, b] (alpha 1), [r, g, b, a] or "#rrggbb[aa]".
template <>
struct SettingTraits<glm::vec4> {
    static const char* Kind() { return "vec4"; }
    static void Load(const Json& j, glm::vec4& v, LoadContext& ctx);
    static Json Dump(const glm::vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Remap(glm::vec4&, const RefRemap&) {}
};

// Rotations: Euler angles in degrees [x, y, z], or a quaternion [x, y, z, w].
template <>
struct SettingTraits<glm::quat> {
    static const char* Kind() { return "rotation"; }
    static void Load(const Json& j, glm::quat& v, LoadContext& ctx);
    // Four numbers with w last, the quaternion form; three would mean Euler angles.
    static Json Dump(const glm::quat& v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Remap(glm::quat&, const RefRemap&) {}
};

// References to entities or components of the same file, written as the target's "id".
template <class T>
struct SettingTraits<Ref<T>> {
    static const char* Kind() { return "ref"; }
    static void Load(const Json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.Reset();
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected the id of an entity");
            return;
        }
        std::string id = j.get<std::string>();
        // The fixup writes through this pointer after Load has returned, so whatever holds v must
        // not move, be resized or be destroyed before the fixups run.
        Ref<T>* target = &v;
        // Taken now, because by the time the fixup runs ctx describes some other place in the
        // file.
        std::string where = ctx.Where();
        // Waits for the complete id table, which lets a reference name an entity that appears
        // further down in the file.
        ctx.Defer([target, id, where](LoadContext& c) {
            auto it = c.ids.find(id);
            if (it == c.ids.end()) {
                // Counted and logged by hand instead of through c.Error, to report the location
                // captured above.
                c.errors++;
                Log::Error(where + ": no entity with id \"" + id + "\"");
                return;
            }
            if constexpr (std::is_same_v<T, Entity>) {
                *target = Ref<Entity>(it->second);
            } else {
                // The JSON names only the entity; the component is found on it by the type of the
                // reference.
                T* comp = it->second->template GetComponent<T>();
                if (!comp) {
                    c.errors++;
                    Log::Error(where + ": entity \"" + id + "\" has no component of that type");
                    return;
                }
                *target = Ref<T>(comp);
            }
        });
    }
    // Null for a reference that does not resolve, which Load reads back as a reset. For a
    // component the name is that of its entity.
    static Json Dump(const Ref<T>& v) {
        T* t = v.Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, Entity>)
            return t->name;
        else
            return t->GetEntity()->name;
    }
    // RefRemap::Map returns an id it does not know unchanged, so references to objects inside the
    // copied tree move to the copies and those pointing outside it keep their target.
    static void Remap(Ref<T>& v, const RefRemap& remap) { v = Ref<T>::FromId(remap.Map(v.Id())); }
};

template <class V>
struct SettingTraits<std::vector<V>> {
    static const char* Kind() { return "list"; }
    static void Load(const Json& j, std::vector<V>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected a list");
            return;
        }
        // Emptied before the resize so that every element starts from its default value: an
        // element that fails to load shows that, not what an earlier list had there.
        v.clear();
        // Sized first: deferred reference fixups keep pointers to the elements.
        v.resize(j.size());
        // Saved because each element replaces ctx.field with its own path. Element 2 of "points"
        // reports as "points[2]", and a list inside a list as "points[2][0]".
        std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            SettingTraits<V>::Load(j[i], v[i], ctx);
        }
        ctx.field = field;
    }
    static Json Dump(const std::vector<V>& v) {
        Json out = Json::array();
        for (const V& e : v) out.push_back(SettingTraits<V>::Dump(e));
        return out;
    }
    static void Remap(std::vector<V>& v, const RefRemap& remap) {
        for (V& e : v) SettingTraits<V>::Remap(e, remap);
    }
};

// Plain records with a static DeclareSettings(Settings<S>&).
template <class S>
concept SettingsRecord = requires {
    &S::DeclareSettings;
}
&&std::is_class_v<S>;

template <class S>
struct SettingTraits<S, std::enable_if_t<SettingsRecord<S>>> {
    static const char* Kind() { return "record"; }
    static void Load(const Json& j, S& v, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error("expected an object");
            return;
        }
        // Restored after the members are loaded, so that a list of records, or the record's owner,
        // goes on with its own field name.
        std::string field = ctx.field;
        RecordFields<S>().Load(&v, j, ctx);
        ctx.field = field;
    }
    static Json Dump(const S& v) { return RecordFields<S>().Dump(&v); }
    // Copies the record onto itself with the remap handed along, so the members are remapped in
    // place by the same table that copies them.
    static void Remap(S& v, const RefRemap& remap) { RecordFields<S>().Copy(&v, &v, remap); }
};

}  // namespace qmx
