/*
 * Delivers one event value to the methods named in content and to code listeners. Methods live in
 * a table by name; Invoke works out the target and argument of each content call, and Call tries
 * the name's handlers until one takes the entity. A failed call is logged and the rest still run.
 */
#include "platform/ui/UIEvent.h"

#include <cstdlib>
#include <cstdio>

#include "platform/core/Log.h"

namespace qmx {
namespace {
// Built on first use, so a registration finds the table ready however early it runs.
std::unordered_map<std::string, std::vector<UIMethods::Handler>>& Methods() {
    static std::unordered_map<std::string, std::vector<UIMethods::Handler>> m = [] {
        std::unordered_map<std::string, std::vector<UIMethods::Handler>> init;
        init["Entity.SetActive"].push_back([](Entity& e, const UIValue& v) {
            e.SetActive(v.b);
            return true;
        });
        return init;
    }();
    return m;
}
}  // namespace

UIValue UIValue::Of(float v) {
    UIValue u;
    u.f = v;
    // Truncates toward zero: 2.7 gives i 2, and 0.4 gives i 0 although b is true.
    u.i = static_cast<int>(v);
    u.b = v != 0.0f;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    u.s = buf;
    return u;
}

UIValue UIValue::Of(int v) {
    UIValue u = Of(static_cast<float>(v));
    // Set again from the int, since the float form loses digits: 16777217 becomes 16777216, and %g
    // would print 1.67772e+07.
    u.i = v;
    u.s = std::to_string(v);
    return u;
}

UIValue UIValue::Of(bool v) {
    UIValue u = Of(v ? 1 : 0);
    u.s = v ? "true" : "false";
    return u;
}

UIValue UIValue::Of(const std::string& v) {
    UIValue u;
    u.s = v;
    if (v == "true" || v == "false") {
        u.b = v == "true";
        u.i = u.b ? 1 : 0;
        u.f = static_cast<float>(u.i);
        return u;
    }
    // strtof: the browser toolchain's library has no floating-point from_chars. The game
    // never changes the C locale, so the decimal point is '.'.
    char* end = nullptr;
    float f = v.empty() ? 0.0f : std::strtof(v.c_str(), &end);
    // The text must be a number to its last character: "2.5" gives f 2.5, i 2 and b true, while
    // "12px" leaves 0, 0 and false.
    if (!v.empty() && end == v.c_str() + v.size()) {
        u.f = f;
        u.i = static_cast<int>(f);
        u.b = f != 0.0f;
    }
    return u;
}

void UIEvent::Invoke(const UIValue& value) const {
    for (const UICall& call : calls) {
        Entity* target = call.target.Get();
        if (!target) {
            Log::Warning("UI call " + call.method + ": its target is gone");
            continue;
        }
        if (call.argument.empty())
            UIMethods::Call(target, call.method, value);
        else
            UIMethods::Call(target, call.method, UIValue::Of(call.argument));
    }
    // Copy: a listener may add or remove listeners.
    std::vector<Listener> listeners = m_Listeners;
    for (const Listener& l : listeners) l(value);
}

void UIMethods::Add(const std::string& name, Handler handler) {
    Methods()[name].push_back(std::move(handler));
}

bool UIMethods::Has(const std::string& name) {
    return Methods().count(name) != 0;
}

bool UIMethods::Call(Entity* target, const std::string& name, const UIValue& value) {
    auto it = Methods().find(name);
    if (it == Methods().end()) {
        Log::Warning("No UI method named " + name);
        return false;
    }
    if (!target) return false;
    // Types may share a name: handlers are tried in the order added, and the first to return true
    // ends the search.
    for (const Handler& h : it->second)
        if (h(*target, value)) return true;
    Log::Warning("UI method " + name + ": entity '" + target->name + "' has no such component");
    return false;
}

}  // namespace qmx
