/*
 * Turns controller JSON into AnimatorController objects and owns them in a cache keyed by name. A
 * lookup that misses the cache reads and parses the file, builds the controller and stores it,
 * then hands out a raw pointer. While building, names of parameters and states are resolved to
 * indices, so conditions and transitions carry plain integers afterwards. State behaviours are
 * created from a second registry of types, which must hold a type before a controller that uses it
 * is loaded.
 */
#include "platform/anim/AnimatorController.h"

#include <unordered_map>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace qmx {

// Maps a name hash to a position in parameters, the form that conditions and speedParameter store.
// With duplicate ids the earliest entry wins; -1 means no match.
int AnimatorController::FindParameter(int id) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id) return static_cast<int>(i);
    return -1;
}

// An out-of-range layer, negative ones included, gives -1 just like an unknown state, so callers
// need only one check.
int AnimatorController::FindState(int layer, int stateId) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].id == stateId) return static_cast<int>(i);
    return -1;
}

namespace {

// Compares names, not hashes, and takes the layer itself because it runs while that layer is still
// being built and is not yet in the controller.
int StateIndex(const AnimatorLayerDef& layer, const std::string& name) {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Matching is exact and case-sensitive; on failure m keeps its old value.
bool ParseMode(const std::string& s, ConditionMode& m) {
    static const std::pair<const char*, ConditionMode> k_Modes[] = {
        {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
        {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
        {"equals", ConditionMode::Equals},   {"notEquals", ConditionMode::NotEquals},
    };
    for (auto& [n, mode] : k_Modes)
        if (s == n) {
            m = mode;
            return true;
        }
    return false;
}

}  // namespace

// The order of the passes matters: parameters come first because states and conditions look them
// up, and a layer's states come before its default and transitions, which refer to them by index.
// A bad entry is logged and either skipped or left at its default, while the rest still loads. The
// result is nullptr when there is no non-empty layers array or when no layer survives.
std::unique_ptr<AnimatorController> AnimatorController::FromJson(const std::string& name,
                                                                 const Json& j,
                                                                 const std::string& file) {
    auto err = [&](const std::string& where, const std::string& what) {
        Log::Error(file + ": " + where + ": " + what);
    };
    if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) {
        Log::Error(file + ": an animator controller needs a list of layers");
        return nullptr;
    }
    auto c = std::make_unique<AnimatorController>();
    c->name = name;
    if (j.contains("parameters") && j["parameters"].is_array()) {
        for (const Json& p : j["parameters"]) {
            AnimatorParameter param;
            param.name = p.value("name", std::string());
            std::string type = p.value("type", std::string("float"));
            if (param.name.empty()) {
                err("parameters", "a parameter needs a name");
                continue;
            }
            if (type == "float")
                param.type = AnimatorParameterType::Float;
            else if (type == "int")
                param.type = AnimatorParameterType::Int;
            else if (type == "bool")
                param.type = AnimatorParameterType::Bool;
            else if (type == "trigger")
                param.type = AnimatorParameterType::Trigger;
            else {
                err("parameter '" + param.name + "'", "unknown type '" + type + "'");
                continue;
            }
            // Every type stores its default as a float: true becomes 1, false 0, and a number is
            // kept as it is. Other JSON kinds leave the 0 from the struct.
            if (p.contains("default")) {
                const Json& d = p["default"];
                if (d.is_boolean())
                    param.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
                else if (d.is_number())
                    param.defaultValue = d.get<float>();
            }
            param.id = AnimatorHash(param.name);
            c->parameters.push_back(param);
        }
    }
    auto paramIndex = [&](const std::string& n) { return c->FindParameter(AnimatorHash(n)); };

    for (const Json& lj : j["layers"]) {
        AnimatorLayerDef layer;
        layer.name = lj.value("name", std::string("Base Layer"));
        std::string where = "layer '" + layer.name + "'";
        if (lj.contains("states") && lj["states"].is_array()) {
            for (const Json& sj : lj["states"]) {
                AnimatorStateDef st;
                st.name = sj.value("name", std::string());
                if (st.name.empty()) {
                    err(where, "a state needs a name");
                    continue;
                }
                std::string swhere = where + " state '" + st.name + "'";
                st.id = AnimatorHash(st.name);
                st.speed = sj.value("speed", 1.0f);
                if (sj.contains("clip")) {
                    // A string names a shared clip file, anything else is parsed as an inline
                    // clip. Inline clips are named after controller and state, so state Jump in
                    // controller Dino gives "Dino/Jump". If loading fails the state stays, without
                    // a clip, so transitions that name it still resolve.
                    std::string why;
                    if (sj["clip"].is_string()) {
                        st.clip = AnimationClips::Find(sj["clip"].get<std::string>(), why);
                    } else {
                        st.clip = AnimationClip::FromJson(name + "/" + st.name, sj["clip"], why);
                    }
                    if (!st.clip) err(swhere, why);
                }
                if (sj.contains("speedParameter")) {
                    // An unknown name leaves -1, the same value as a state with no speed
                    // parameter, so the state is kept.
                    st.speedParameter = paramIndex(sj.value("speedParameter", std::string()));
                    if (st.speedParameter < 0) err(swhere, "speedParameter names no parameter");
                }
                if (sj.contains("behaviours") && sj["behaviours"].is_array()) {
                    for (const Json& bj : sj["behaviours"]) {
                        // An entry that is not an object has no fields to read, so it is looked up
                        // with an empty type name.
                        std::string type = bj.is_object() ? bj.value("type", std::string()) : "";
                        const StateBehaviourType* bt = StateBehaviours::Find(type);
                        if (!bt) {
                            err(swhere, "unknown state behaviour '" + type + "'");
                            continue;
                        }
                        AnimatorStateDef::Behaviour b;
                        b.type = bt;
                        b.prototype = bt->create();
                        // A type without a field table keeps the prototype just as create made it.
                        // Otherwise the fixups run right after the load, while ctx is still alive.
                        if (bt->fields) {
                            LoadContext ctx;
                            ctx.file = file;
                            ctx.entity = st.name;
                            ctx.component = type;
                            bt->fields->Load(b.prototype.get(), bj, ctx, {"type"});
                            ctx.RunFixups();
                        }
                        st.behaviours.push_back(std::move(b));
                    }
                }
                layer.states.push_back(std::move(st));
            }
        }
        // Dropping empty layers here keeps defaultState valid, since index 0 then always exists. A
        // dropped layer takes no index, so the layers after it move down by one.
        if (layer.states.empty()) {
            err(where, "a layer needs at least one state");
            continue;
        }
        if (lj.contains("default")) {
            int d = StateIndex(layer, lj.value("default", std::string()));
            // An unknown default leaves defaultState at 0, the first state that loaded.
            if (d < 0)
                err(where, "default names no state");
            else
                layer.defaultState = d;
        }
        if (lj.contains("transitions") && lj["transitions"].is_array()) {
            for (const Json& tj : lj["transitions"]) {
                AnimatorTransition t;
                std::string from = tj.value("from", std::string());
                std::string to = tj.value("to", std::string());
                std::string twhere = where + " transition " + from + " -> " + to;
                // Both "Any" and an unknown name end up as -1, so the check below compares the
                // string again to tell them apart. A state that is itself called "Any" cannot be a
                // source, because the word is tested first.
                t.from = from == "Any" ? -1 : StateIndex(layer, from);
                t.to = StateIndex(layer, to);
                if ((t.from < 0 && from != "Any") || t.to < 0) {
                    err(twhere, "names a state that does not exist");
                    continue;
                }
                if (tj.contains("exitTime")) {
                    // The flag records that the key is present, so an explicit exitTime of 0 still
                    // counts as an exit time.
                    t.hasExitTime = true;
                    t.exitTime = tj.value("exitTime", 1.0f);
                }
                t.offset = tj.value("offset", 0.0f);
                t.canTransitionToSelf = tj.value("canTransitionToSelf", false);
                // One bad condition discards the whole transition; without that condition it could
                // fire in cases the content meant to exclude. The break leaves only the inner
                // loop, so the flag carries the result out.
                bool ok = true;
                if (tj.contains("conditions") && tj["conditions"].is_array()) {
                    for (const Json& cj : tj["conditions"]) {
                        AnimatorCondition cond;
                        cond.parameter = paramIndex(cj.value("parameter", std::string()));
                        std::string mode = cj.value("mode", std::string("if"));
                        if (cond.parameter < 0 || !ParseMode(mode, cond.mode)) {
                            err(twhere, "bad condition (unknown parameter or mode '" + mode + "')");
                            ok = false;
                            break;
                        }
                        cond.value = cj.value("value", 0.0f);
                        t.conditions.push_back(cond);
                    }
                }
                if (!ok) continue;
                // With neither a condition nor an exit time, nothing would hold the transition
                // back.
                if (!t.hasExitTime && t.conditions.empty()) {
                    err(twhere, "needs conditions or an exit time");
                    continue;
                }
                // File order is preserved, and it decides which transition wins when several could
                // fire.
                layer.transitions.push_back(std::move(t));
            }
        }
        c->layers.push_back(std::move(layer));
    }
    if (c->layers.empty()) return nullptr;
    return c;
}

namespace {
// The map holds unique_ptrs, so a controller keeps its address when the map grows and raw pointers
// to it stay valid until it is replaced or cleared.
std::unordered_map<std::string, std::unique_ptr<AnimatorController>>& Controllers() {
    static std::unordered_map<std::string, std::unique_ptr<AnimatorController>> c;
    return c;
}
}  // namespace

// The name "Dino" is read from anim/Dino.json below the content path. Only successes are cached,
// so a failed name is read from disk again on the next call. error is written only when nullptr is
// returned.
const AnimatorController* AnimatorControllers::Find(const std::string& name, std::string& error) {
    auto& all = Controllers();
    if (auto it = all.find(name); it != all.end()) return it->second.get();
    std::string rel = "anim/" + name + ".json";
    std::string text;
    if (!ReadTextFile(Application::contentPath + "/" + rel, text)) {
        error = "no animator controller named '" + name + "' (" + rel + ")";
        return nullptr;
    }
    std::string why;
    std::optional<Json> j = ParseJson(text, &why);
    if (!j) {
        error = rel + ": " + why;
        return nullptr;
    }
    auto c = AnimatorController::FromJson(name, *j, rel);
    if (!c) {
        // FromJson has already logged the details, so this message only names the file.
        error = rel + " could not be used";
        return nullptr;
    }
    return Add(std::move(c));
}

// Takes ownership and needs a non-null controller. Adding a name that already exists destroys the
// earlier controller, which ends the life of pointers handed out for it.
const AnimatorController* AnimatorControllers::Add(std::unique_ptr<AnimatorController> c) {
    std::string n = c->name;
    auto& slot = Controllers()[n];
    slot = std::move(c);
    return slot.get();
}

// Destroys the controllers together with their behaviour prototypes, so no pointer from Find or
// Add may be used afterwards. The next Find reads the file again.
void AnimatorControllers::Clear() {
    Controllers().clear();
}

namespace {
// Being a local static, the map is built on first use, so types can be registered even during
// static initialisation.
std::unordered_map<std::string, StateBehaviourType>& Behaviours() {
    static std::unordered_map<std::string, StateBehaviourType> b;
    return b;
}
}  // namespace

// The name is copied before type is moved from. Registering the same name again overwrites the
// entry in place, so pointers from Find stay valid and see the new type.
void StateBehaviours::Register(StateBehaviourType type) {
    std::string n = type.name;
    Behaviours()[n] = std::move(type);
}

const StateBehaviourType* StateBehaviours::Find(const std::string& name) {
    auto& all = Behaviours();
    auto it = all.find(name);
    return it == all.end() ? nullptr : &it->second;
}

}  // namespace qmx
