#pragma once
// An animator controller: parameters, and layers of states with clips, joined by transitions
// on conditions and/or exit time. Content: `anim/NAME.json`
//   { "parameters": [ {"name": "Moving", "type": "bool"}, {"name": "JumpSpeed", "type": "float",
//                      "default": 1}, {"name": "Dead", "type": "trigger"}, {"name": "N", "type":
//                      "int"} ],
//     "layers": [ { "name": "Base", "default": "Idle",
//       "states": [ { "name": "Idle", "clip": "DinoIdle" },            // a clip file's name
//                   { "name": "Jump", "clip": { ...inline clip... }, "speed": 1,
//                     "speedParameter": "JumpSpeed",
//                     "behaviours": [ { "type": "RestartRunning" } ] } ],
//       "transitions": [
//         { "from": "Idle", "to": "Run", "conditions": [ {"parameter": "Moving", "mode": "if"} ] },
//         { "from": "Any", "to": "Dead", "conditions": [ {"parameter": "Dead", "mode": "if"} ] },
//         { "from": "Jump", "to": "Run", "exitTime": 1.0 } ] } ] }
// Condition modes: "if" / "ifNot" (bools, triggers), "greater" / "less" (floats, ints;
// "value"), "equals" / "notEquals" (ints). Transitions are instant (no cross-fades); the
// first that can fire, "Any" ones first, wins; triggers it tested are consumed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/data/FieldTable.h"

namespace qmx {

// The id of a parameter or state name (FNV-1a): compute it once, use it every frame.
constexpr int AnimatorHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int>(h);
}

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorParameter {
    std::string name;
    int id = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;  // bools and triggers: 0 or 1
};

struct AnimatorCondition {
    int parameter = 0;  // index
    ConditionMode mode = ConditionMode::If;
    float value = 0.0f;
};

struct AnimatorTransition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalized time of the source state
    float offset = 0.0f;               // normalized time the target starts at
    bool canTransitionToSelf = false;  // only for "Any" transitions
};

struct AnimatorStateDef {
    std::string name;
    int id = 0;
    AnimationClipPtr clip;
    float speed = 1.0f;
    int speedParameter = -1;  // float parameter multiplying speed
    struct Behaviour {
        const StateBehaviourType* type = nullptr;
        std::unique_ptr<StateMachineBehaviour> prototype;
    };
    std::vector<Behaviour> behaviours;
};

struct AnimatorLayerDef {
    std::string name;
    std::vector<AnimatorStateDef> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayerDef> layers;

    int FindParameter(int id) const;
    int FindState(int layer, int stateId) const;

    // Builds a controller; problems are errors (naming `file`) and what can load, loads.
    // Returns nullptr only when the file is unusable as a whole.
    static std::unique_ptr<AnimatorController> FromJson(const std::string& name, const Json& j,
                                                        const std::string& file);
};

class AnimatorControllers {
public:
    // anim/NAME.json, loaded once; nullptr (error logged) when missing.
    static const AnimatorController* Find(const std::string& name, std::string& error);
    static const AnimatorController* Add(std::unique_ptr<AnimatorController> controller);
    static void Clear();
};

template <>
struct SettingTraits<const AnimatorController*> {
    static const char* Kind() { return "animator controller"; }
    static void Load(const Json& j, const AnimatorController*& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected the name of an animator controller");
            return;
        }
        std::string error;
        v = AnimatorControllers::Find(j.get<std::string>(), error);
        if (!v) ctx.Error(error);
    }
    static Json Dump(const AnimatorController* const& v) {
        return v ? Json(v->name) : Json(nullptr);
    }
    static void Remap(const AnimatorController*&, const RefRemap&) {}
};

}  // namespace qmx
