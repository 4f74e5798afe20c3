#pragma once
// Keyframed values over time, applied to an entity tree: node position / rotation (Euler
// degrees) / scale, the active flag, a MeshRenderer's material colour and emission, a
// SpriteRenderer's colour and rect cell. Clips are content (`anim/clips/NAME.json`, or inline
// in an animator controller):
//   { "length": 1.0, "loop": true,
//     "curves": [ { "path": "Body/Head", "property": "position",
//                   "keys": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]] },
//                 { "path": "", "property": "sprite.rect", "step": true,
//                   "keys": [[0, [0, 0, 16, 16]], [0.1, [16, 0, 16, 16]]] } ] }
// Properties: position, rotation, scale, active (true/false keys, always stepped),
// material.color, material.emission, sprite.color, sprite.rect. Values between keys are
// linear unless "step" is set. "length" defaults to the last key's time.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/data/Json.h"

namespace qmx {

class Entity;
class MeshRenderer;
class SpriteRenderer;

enum class ClipProperty {
    Position,
    Rotation,
    Scale,
    Active,
    MaterialColor,
    MaterialEmission,
    SpriteColor,
    SpriteRect
};

struct ClipCurve {
    std::string path;  // below the animated entity ("" = itself)
    ClipProperty property = ClipProperty::Position;
    bool step = false;
    std::vector<float> times;
    std::vector<glm::vec4> values;
    glm::vec4 Sample(float t) const;
};

// A clip's curves resolved against one entity tree (done once per animated entity).
struct ClipBinding {
    Ref<Entity> target;
    Ref<MeshRenderer> mesh;
    Ref<SpriteRenderer> sprite;
};

class AnimationClip {
public:
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<ClipCurve> curves;

    // Targets for each curve below `root` (missing ones stay empty and are skipped).
    void Bind(Entity& root, std::vector<ClipBinding>& out) const;
    // Applies the clip at `time` seconds (wrapped when looping, clamped otherwise).
    void Apply(const std::vector<ClipBinding>& bindings, float time) const;
    float WrapTime(float time) const;

    static std::shared_ptr<AnimationClip> FromJson(const std::string& name, const Json& j,
                                                   std::string& error);
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// Clip files by name (anim/clips/NAME.json), loaded once.
class AnimationClips {
public:
    static AnimationClipPtr Find(const std::string& name, std::string& error);
    static void Add(AnimationClipPtr clip);
    static void Clear();
};

}  // namespace qmx
