#pragma once
// A setting that names a template: written as the template's name, resolved (and so parsed)
// when the setting is loaded, never when it is used. A name that no template has is an error
// of the field.
#include <string>

#include "platform/data/FieldTable.h"
#include "platform/data/Template.h"

namespace qmx {

struct TemplateRef {
    std::string name;
    const Template* tmpl = nullptr;

    const Template* Get() const { return tmpl; }
    explicit operator bool() const { return tmpl != nullptr; }
    const Entity* Root() const { return tmpl ? tmpl->Root() : nullptr; }
    // The prototype's component of a type (read it, never change it).
    template <class T>
    T* Prototype() const {
        return tmpl ? tmpl->Root()->GetComponent<T>() : nullptr;
    }
};

template <>
struct SettingTraits<TemplateRef> {
    static const char* Kind() { return "template"; }
    static void Load(const Json& j, TemplateRef& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected a template name");
            return;
        }
        std::string name = j.get<std::string>();
        if (!TemplateLibrary::Get().Knows(name)) {
            ctx.Error("no template named \"" + name + "\"");
            return;
        }
        // The location first: errors inside the template name their own file.
        v.name = name;
        v.tmpl = TemplateLibrary::Get().Find(name);
        if (!v.tmpl) ctx.Error("template \"" + name + "\" could not be read");
    }
    static Json Dump(const TemplateRef& v) { return v.name; }
    static void Remap(TemplateRef&, const RefRemap&) {}
};

}  // namespace qmx
