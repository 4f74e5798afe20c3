#pragma once
// UI callbacks. Code adds listeners; content lists calls, each naming a target entity (its
// "id" in the same file), a method "Type.Method" that some component type on it registered in
// `UIMethods`, and an optional argument (empty: the event's own value, e.g. a slider's value).
//
//   "onClick": [ { "target": "exit", "method": "ExitApp.ResumeMenu" },
//                { "target": "panel", "method": "Entity.SetActive", "argument": "false" } ]
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/data/FieldTable.h"

namespace qmx {

// An event's value in every form a method might want.
struct UIValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
    std::string s;
    static UIValue None() { return {}; }
    static UIValue Of(float v);
    static UIValue Of(int v);
    static UIValue Of(bool v);
    static UIValue Of(const std::string& v);  // numbers and "true"/"false" are parsed too
};

struct UICall {
    Ref<Entity> target;
    std::string method;
    std::string argument;
    static void DeclareSettings(Settings<UICall>& s) {
        s.Field("target", &UICall::target)
            .Field("method", &UICall::method)
            .Field("argument", &UICall::argument);
    }
};

class UIEvent {
public:
    using Listener = std::function<void(const UIValue&)>;
    std::vector<UICall> calls;  // from content

    UIEvent() = default;
    // Copies (templates, entity copies) take the content calls only: listeners belong to the
    // code that added them to this object.
    UIEvent(const UIEvent& o) : calls(o.calls) {}
    UIEvent& operator=(const UIEvent& o) {
        calls = o.calls;
        return *this;
    }

    void AddListener(Listener listener) { m_Listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { m_Listeners.clear(); }
    size_t ListenerCount() const { return m_Listeners.size(); }
    // Content calls first (in order), then code listeners.
    void Invoke(const UIValue& value) const;

private:
    std::vector<Listener> m_Listeners;  // runtime only: never copied from a template
};

// Methods that content may call, by "Type.Method".
class UIMethods {
public:
    using Handler = std::function<bool(Entity&, const UIValue&)>;  // false: not for this entity
    template <class T>
    static void Register(const std::string& name, std::function<void(T&, const UIValue&)> fn) {
        Add(name, [fn](Entity& e, const UIValue& v) {
            T* c = e.GetComponent<T>();
            if (!c) return false;
            fn(*c, v);
            return true;
        });
    }
    static void Add(const std::string& name, Handler handler);
    static bool Has(const std::string& name);
    // Runs the method on the target; logs a warning and returns false when it cannot.
    static bool Call(Entity* target, const std::string& name, const UIValue& value);
};

// UI events load from a JSON list of calls.
template <>
struct SettingTraits<UIEvent> {
    static const char* Kind() { return "event"; }
    static void Load(const Json& j, UIEvent& v, LoadContext& ctx) {
        SettingTraits<std::vector<UICall>>::Load(j, v.calls, ctx);
    }
    static Json Dump(const UIEvent& v) { return SettingTraits<std::vector<UICall>>::Dump(v.calls); }
    static void Remap(UIEvent& v, const RefRemap& remap) {
        SettingTraits<std::vector<UICall>>::Remap(v.calls, remap);
    }
};

}  // namespace qmx
