/*
 * Applies a type's declared settings to an object passed as void*: Load writes JSON values into
 * it, Copy transfers them field by field and Dump turns them back into JSON. Load finds the field
 * for each key, lets its closure convert the value, then runs the whole-object checks. The context
 * gathers the errors and carries the dotted path they are reported under. The colour and rotation
 * readers at the end are such conversions.
 */
#include "platform/data/FieldTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qmx {

const FieldInfo* FieldTable::Find(const std::string& key) const {
    for (const FieldInfo& f : fields)
        if (f.key == key) return &f;
    return nullptr;
}

// The json must be an object, since key() throws for other kinds. Members whose keys are absent
// keep their values.
void FieldTable::Load(void* obj, const Json& json, LoadContext& ctx,
                      std::initializer_list<const char*> skip) const {
    std::string outer = ctx.field;
    std::vector<const std::string*> failed;
    for (auto it = json.begin(); it != json.end(); ++it) {
        bool skipped = false;
        for (const char* s : skip)
            if (it.key() == s) skipped = true;
        if (skipped) continue;
        // Inside "zone", the key "length" is reported as "zone.length".
        ctx.field = outer.empty() ? it.key() : outer + "." + it.key();
        const FieldInfo* f = Find(it.key());
        if (!f) {
            ctx.Error("unknown key");
            continue;
        }
        const int errorsBefore = ctx.errors;
        f->load(obj, it.value(), ctx);
        // The pointers refer to keys held by json, which outlives this call.
        if (ctx.errors != errorsBefore) failed.push_back(&it.key());
    }
    for (const FieldCheck& c : checks) {
        bool keyFailed = false;
        for (const std::string* k : failed) keyFailed = keyFailed || *k == c.key;
        if (keyFailed) continue;
        std::string fault = c.fault(obj);
        if (fault.empty()) continue;
        ctx.field = outer.empty() ? c.key : outer + "." + c.key;
        ctx.Error(fault);
        // Repairs take effect at once, so later checks see the repaired object.
        c.repair(obj);
    }
    // The caller's path is put back for its next field.
    ctx.field = outer;
}

namespace detail {
std::string BoundText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
}  // namespace detail

// Both pointers must be objects of the type the table was declared for; the closures cast without
// a test.
void FieldTable::Copy(void* dst, const void* src, const RefRemap& remap) const {
    for (const FieldInfo& f : fields) f.copy(dst, src, remap);
}

Json FieldTable::Dump(const void* obj) const {
    Json out = Json::object();
    for (const FieldInfo& f : fields) out[f.key] = f.dump(obj);
    return out;
}

void SettingTraits<glm::vec4>::Load(const Json& j, glm::vec4& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            char* end = nullptr;
            unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                // Six digits get a full alpha byte: "#ff8000" becomes ff8000ff, about (1, 0.5, 0,
                // 1).
                if (s.size() == 7) bits = (bits << 8) | 0xFF;
                v = {((bits >> 24) & 0xFF) / 255.0f, ((bits >> 16) & 0xFF) / 255.0f,
                     ((bits >> 8) & 0xFF) / 255.0f, (bits & 0xFF) / 255.0f};
                return;
            }
        }
        ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return;
    }
    float f[4] = {0, 0, 0, 1};
    if (detail::ReadVec<4>(j, f, 3))
        v = {f[0], f[1], f[2], f[3]};
    else
        ctx.Error("expected [r, g, b] or [r, g, b, a]");
}

void SettingTraits<glm::quat>::Load(const Json& j, glm::quat& v, LoadContext& ctx) {
    float f[4] = {0, 0, 0, 0};
    if (j.is_array() && j.size() == 3 && detail::ReadVec<3>(j, f, 3)) {
        v = glm::quat(glm::radians(glm::vec3(f[0], f[1], f[2])));
        return;
    }
    if (j.is_array() && j.size() == 4 && detail::ReadVec<4>(j, f, 4)) {
        // The file gives w last, but glm's constructor takes it first.
        v = glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
        return;
    }
    ctx.Error("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
}

}  // namespace qmx
