/*
 * Loads keyframe clips from JSON and writes their values onto an entity tree. Find returns a clip
 * from a shared cache, or reads its file and has FromJson check and build it. Bind then resolves
 * the path of each curve into a list parallel to the curves, and Apply wraps the time, samples
 * each curve and sets the result on the bound target. Sample depends on what FromJson enforces:
 * keys in time order, with one value for each time.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx {

// Before the first key and after the last, the end values hold. Between keys the value blends
// linearly: with 0 at time 0 and 10 at time 2, t = 0.5 gives f = 0.25 and a value of 2.5.
glm::vec4 ClipCurve::Sample(float t) const {
    if (times.empty()) return glm::vec4(0.0f);
    // `!(t > front)` also takes NaN here: the search below needs a t strictly inside.
    if (!(t > times.front())) return values.front();
    if (t >= times.back()) return values.back();
    // Finds the first key later than t, so a t exactly on an inner key starts from that key. Where
    // two inner keys share a time, the second one wins.
    size_t hi =
        static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    // A lone key is both front and back and has returned by now; with one, the upper limit here
    // would be 0, below the lower limit.
    hi = std::clamp<size_t>(hi, 1, times.size() - 1);
    size_t lo = hi - 1;
    // Active holds the earlier key even without step, since half on means nothing.
    if (step || property == ClipProperty::Active) return values[lo];
    float span = times[hi] - times[lo];
    float f = span > 0.0f ? (t - times[lo]) / span : 1.0f;
    return glm::mix(values[lo], values[hi], f);
}

// Makes one entry per curve in the same order, because Apply pairs them by index. An empty path
// means the root; a path that is not found leaves an empty entry, which Apply skips.
void AnimationClip::Bind(Entity& root, std::vector<ClipBinding>& out) const {
    out.assign(curves.size(), ClipBinding{});
    for (size_t i = 0; i < curves.size(); ++i) {
        Entity* e = curves[i].path.empty() ? &root : root.FindChild(curves[i].path);
        if (!e) continue;
        out[i].target = e;
        out[i].mesh = e->GetComponent<MeshRenderer>();
        out[i].sprite = e->GetComponent<SpriteRenderer>();
    }
}

// A clip without length, or a time that is not finite, rests at 0. A looping clip is back at 0
// when t equals length, while one that does not loop stays at its end.
float AnimationClip::WrapTime(float t) const {
    if (!(length > 0.0f) || !std::isfinite(t)) return 0.0f;
    if (loop) {
        float w = std::fmod(t, length);
        // The remainder keeps the sign of t: with length 2, t = -0.5 gives -0.5 and then 1.5.
        return w < 0.0f ? w + length : w;
    }
    return std::clamp(t, 0.0f, length);
}

void AnimationClip::Apply(const std::vector<ClipBinding>& bindings, float time) const {
    float t = WrapTime(time);
    for (size_t i = 0; i < curves.size() && i < bindings.size(); ++i) {
        const ClipCurve& c = curves[i];
        // Asked for on each call, as the target may have gone since Bind.
        Entity* e = bindings[i].target.Get();
        if (!e) continue;
        glm::vec4 v = c.Sample(t);
        switch (c.property) {
            case ClipProperty::Position:
                e->SetLocalPosition(glm::vec3(v));
                break;
            case ClipProperty::Rotation:
                e->SetLocalEulerAngles(glm::vec3(v));
                break;
            case ClipProperty::Scale:
                e->SetLocalScale(glm::vec3(v));
                break;
            case ClipProperty::Active:
                // Calls SetActive only on a change, so a curve that holds one value does not
                // switch the entity again every frame.
                if (e->ActiveSelf() != (v.x > 0.5f)) e->SetActive(v.x > 0.5f);
                break;
            case ClipProperty::MaterialColor:
                if (MeshRenderer* m = bindings[i].mesh.Get()) m->material.color = v;
                break;
            case ClipProperty::MaterialEmission:
                if (MeshRenderer* m = bindings[i].mesh.Get()) m->material.emission = v;
                break;
            case ClipProperty::SpriteColor:
                if (SpriteRenderer* s = bindings[i].sprite.Get()) s->color = v;
                break;
            case ClipProperty::SpriteRect:
                if (SpriteRenderer* s = bindings[i].sprite.Get()) s->rect = v;
                break;
        }
    }
}

namespace {

// Matches the exact spelling used in clip files, so renaming an entry makes the clips that use it
// fail to load. On no match p is left as it was.
bool ParseProperty(const std::string& s, ClipProperty& p) {
    static const std::pair<const char*, ClipProperty> k_Names[] = {
        {"position", ClipProperty::Position},
        {"rotation", ClipProperty::Rotation},
        {"scale", ClipProperty::Scale},
        {"active", ClipProperty::Active},
        {"material.color", ClipProperty::MaterialColor},
        {"material.emission", ClipProperty::MaterialEmission},
        {"sprite.color", ClipProperty::SpriteColor},
        {"sprite.rect", ClipProperty::SpriteRect},
    };
    for (auto& [name, prop] : k_Names)
        if (s == name) {
            p = prop;
            return true;
        }
    return false;
}

// Checks one key's value against what its property takes and packs it into four floats. On false,
// error holds the reason and the value must not be used.
bool ParseValue(const Json& j, ClipProperty p, glm::vec4& out, std::string& error) {
    if (p == ClipProperty::Active) {
        if (!j.is_boolean()) {
            error = "active keys are true or false";
            return false;
        }
        out = glm::vec4(j.get<bool>() ? 1.0f : 0.0f);
        return true;
    }
    if (p == ClipProperty::MaterialColor || p == ClipProperty::MaterialEmission ||
        p == ClipProperty::SpriteColor) {
        const char* why = "colour keys are \"#rrggbb[aa]\", [r, g, b] or [r, g, b, a]";
        if (j.is_string()) {
            std::string h = j.get<std::string>();
            // Only "#" with 6 or 8 hex digits passes; stoi below would throw on text without
            // digits.
            if ((h.size() != 7 && h.size() != 9) || h[0] != '#' ||
                h.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
                error = why;
                return false;
            }
            // Starting from ones makes a colour without alpha opaque.
            out = glm::vec4(1.0f);
            // Each pair of digits is one channel divided by 255: "#ff8000" gives 1, about 0.502
            // and 0, with alpha left at 1.
            for (size_t i = 1, c = 0; i + 1 < h.size(); i += 2, ++c)
                out[static_cast<int>(c)] = std::stoi(h.substr(i, 2), nullptr, 16) / 255.0f;
            return true;
        }
        if (!j.is_array() || j.size() < 3 || j.size() > 4) {
            error = why;
            return false;
        }
        out = glm::vec4(1.0f);
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                error = why;
                return false;
            }
            // Numbers are taken as written, neither scaled nor clamped, so a channel may exceed 1.
            out[static_cast<int>(i)] = j[i].get<float>();
        }
        return true;
    }
    // A rect needs all four components; position, rotation and scale use three and leave the last
    // at 0.
    size_t n = p == ClipProperty::SpriteRect ? 4 : 3;
    if (!j.is_array() || j.size() != n) {
        error = "expected " + std::to_string(n) + " numbers";
        return false;
    }
    out = glm::vec4(0.0f);
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            error = "expected numbers";
            return false;
        }
        out[static_cast<int>(i)] = j[i].get<float>();
    }
    return true;
}

}  // namespace

// Stops at the first check that fails and returns null with the reason, so a half-read clip never
// gets out.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& name, const Json& j,
                                                       std::string& error) {
    if (!j.is_object()) {
        error = "a clip is a JSON object";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->loop = j.value("loop", false);
    float last = 0.0f;
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) {
            error = "curves must be a list";
            return nullptr;
        }
        for (const Json& cj : j["curves"]) {
            ClipCurve c;
            c.path = cj.value("path", std::string());
            std::string prop = cj.value("property", std::string());
            if (!ParseProperty(prop, c.property)) {
                error = "unknown property '" + prop + "'";
                return nullptr;
            }
            c.step = cj.value("step", false);
            // At least one key is required, because Sample gives zeros for an empty curve, which
            // would for instance flatten a scale.
            if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty()) {
                error = "curve '" + prop + "' needs keys";
                return nullptr;
            }
            for (const Json& k : cj["keys"]) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
                    error = "a key is [time, value]";
                    return nullptr;
                }
                float t = k[0].get<float>();
                // Equal times are allowed and make a sudden jump; going backwards would break the
                // binary search in Sample.
                if (!c.times.empty() && t < c.times.back()) {
                    error = "keys of '" + prop + "' must be in time order";
                    return nullptr;
                }
                glm::vec4 v;
                if (!ParseValue(k[1], c.property, v, error)) {
                    error = "curve '" + prop + "': " + error;
                    return nullptr;
                }
                c.times.push_back(t);
                c.values.push_back(v);
                last = std::max(last, t);
            }
            clip->curves.push_back(std::move(c));
        }
    }
    // A given length wins over the latest key of all the curves. With the last key at 1.5 and
    // length 2, the final value holds for the remaining 0.5; a shorter length cuts later keys off.
    clip->length =
        j.contains("length") && j["length"].is_number() ? j["length"].get<float>() : last;
    if (clip->length < 0.0f) {
        error = "length must not be negative";
        return nullptr;
    }
    return clip;
}

namespace {
std::unordered_map<std::string, AnimationClipPtr>& Clips() {
    static std::unordered_map<std::string, AnimationClipPtr> c;
    return c;
}
}  // namespace

// Only clips that loaded are cached, so after a failure the next call reads the file again.
AnimationClipPtr AnimationClips::Find(const std::string& name, std::string& error) {
    auto& all = Clips();
    if (auto it = all.find(name); it != all.end()) return it->second;
    std::string path = Application::contentPath + "/anim/clips/" + name + ".json";
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = "no animation clip named '" + name + "' (anim/clips/" + name + ".json)";
        return nullptr;
    }
    std::string why;
    std::optional<Json> j = ParseJson(text, &why);
    std::shared_ptr<AnimationClip> clip;
    // Both the parser and FromJson report through why, so the message below covers either failure.
    if (j) clip = AnimationClip::FromJson(name, *j, why);
    if (!clip) {
        error = "anim/clips/" + name + ".json: " + why;
        return nullptr;
    }
    all[name] = clip;
    return clip;
}

// The clip must not be null, as its own name is the key. A clip already stored under that name is
// replaced, which also lets an added clip take the place of a file.
void AnimationClips::Add(AnimationClipPtr clip) {
    Clips()[clip->name] = std::move(clip);
}
// Clips put in by Add are forgotten too; later calls to Find go back to the files.
void AnimationClips::Clear() {
    Clips().clear();
}

}  // namespace qmx
