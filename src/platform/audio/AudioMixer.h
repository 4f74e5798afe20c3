#pragma once
// The audio mixer: a tree of groups, each with a level in decibels, and exposed parameters
// that name a group's level ("MasterVolume" -> Master). A source sent to a group is heard at
// the product of the linear gains of the group and all its parents; -80 dB is silence.
//
// Mixers are content: `mixers/NAME.json`
//   { "groups": [ {"name": "Master", "volume": 0},
//                 {"name": "Music", "parent": "Master", "volume": -6}, ... ],
//     "exposed": { "MasterVolume": "Master", "MusicVolume": "Music" } }
// "Main" exists even without a file: Master, with Music and SFX under it, exposing
// "MasterVolume", "MusicVolume" and "MasterSFXVolume" at 0 dB.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/FieldTable.h"

namespace qmx {

class AudioMixer;

class AudioMixerGroup {
public:
    std::string name;
    AudioMixerGroup* parent = nullptr;
    AudioMixer* mixer = nullptr;
    float volumeDb = 0.0f;
    // Linear gain of this group and its parents.
    float Gain() const;
};

class AudioMixer {
public:
    static constexpr float k_SilenceDb = -80.0f;
    static constexpr float k_MaxDb = 20.0f;
    static float DbToGain(float db);

    std::string name;

    AudioMixerGroup* AddGroup(const std::string& name, AudioMixerGroup* parent, float db = 0.0f);
    AudioMixerGroup* FindGroup(std::string_view name) const;
    AudioMixerGroup* Master() const { return m_Groups.empty() ? nullptr : m_Groups[0].get(); }
    void Expose(const std::string& parameter, AudioMixerGroup* group);

    // Exposed parameters; false for an unknown name (nothing changes). Levels are clamped to
    // -80..20 dB.
    bool SetFloat(std::string_view parameter, float db);
    bool GetFloat(std::string_view parameter, float& db) const;
    // Back to the level the mixer was loaded with.
    bool ClearFloat(std::string_view parameter);

    static std::unique_ptr<AudioMixer> FromJson(const std::string& name, const Json& j,
                                                std::string& error);
    static std::unique_ptr<AudioMixer> MakeMain();

private:
    struct Parameter {
        std::string name;
        AudioMixerGroup* group;
        float defaultDb;
    };
    std::vector<std::unique_ptr<AudioMixerGroup>> m_Groups;
    std::vector<Parameter> m_Parameters;
};

// Mixers by name, loaded on first use and kept for the life of the process (their levels
// survive scene loads).
class AudioMixers {
public:
    static AudioMixer* Get(const std::string& name = "Main");
    static AudioMixer* TryGet(const std::string& name, std::string& error);
    // "Mixer/Group" or "Group" (of "Main").
    static AudioMixerGroup* FindGroup(const std::string& path, std::string& error);
    static void Clear();
};

// Settings: a mixer by name; a group as "Group" or "Mixer/Group".
template <>
struct SettingTraits<AudioMixer*> {
    static const char* Kind() { return "audio mixer"; }
    static void Load(const Json& j, AudioMixer*& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected the name of an audio mixer");
            return;
        }
        std::string error;
        v = AudioMixers::TryGet(j.get<std::string>(), error);
        if (!v) ctx.Error(error);
    }
    static Json Dump(AudioMixer* const& v) { return v ? Json(v->name) : Json(nullptr); }
    static void Remap(AudioMixer*&, const RefRemap&) {}
};

template <>
struct SettingTraits<AudioMixerGroup*> {
    static const char* Kind() { return "audio mixer group"; }
    static void Load(const Json& j, AudioMixerGroup*& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected a mixer group (\"Group\" or \"Mixer/Group\")");
            return;
        }
        std::string error;
        v = AudioMixers::FindGroup(j.get<std::string>(), error);
        if (!v) ctx.Error(error);
    }
    static Json Dump(AudioMixerGroup* const& v) {
        return v ? Json(v->mixer->name + "/" + v->name) : Json(nullptr);
    }
    static void Remap(AudioMixerGroup*&, const RefRemap&) {}
};

}  // namespace qmx
