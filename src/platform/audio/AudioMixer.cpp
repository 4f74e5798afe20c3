/*
 * Works out how loud a mixer group is and keeps the named mixers. Groups form a tree with volumes
 * in decibels, and Gain multiplies the linear gains from a group up to its root. Exposed
 * parameters are names for group volumes and hold no current value of their own. AudioMixers
 * builds a mixer on first request, from JSON or the built-in Main, and owns it until Clear.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace qmx {

// The floor gives exact zero, where the formula would leave a faint gain. Above it, 0 dB gives 1
// and -20 dB gives 0.1.
float AudioMixer::DbToGain(float db) {
    if (db <= k_SilenceDb) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

// Multiplying gains adds decibels: a group at -6 dB under a master at -14 dB plays at -20 dB, a
// gain of 0.1. One silent ancestor silences the whole branch.
float AudioMixerGroup::Gain() const {
    float g = 1.0f;
    for (const AudioMixerGroup* x = this; x; x = x->parent) g *= AudioMixer::DbToGain(x->volumeDb);
    return g;
}

// Each group has its own allocation, so the returned pointer survives growth of the list. Parent
// links and parameters rely on that.
AudioMixerGroup* AudioMixer::AddGroup(const std::string& groupName, AudioMixerGroup* parent,
                                      float db) {
    auto g = std::make_unique<AudioMixerGroup>();
    g->name = groupName;
    g->parent = parent;
    g->mixer = this;
    g->volumeDb = std::clamp(db, k_SilenceDb, k_MaxDb);
    m_Groups.push_back(std::move(g));
    return m_Groups.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view groupName) const {
    for (const auto& g : m_Groups)
        if (g->name == groupName) return g.get();
    return nullptr;
}

// The volume at this moment becomes the default that ClearFloat restores, so expose a group after
// its starting volume is set. The group must not be null.
void AudioMixer::Expose(const std::string& parameter, AudioMixerGroup* group) {
    m_Parameters.push_back({parameter, group, group->volumeDb});
}

bool AudioMixer::SetFloat(std::string_view parameter, float db) {
    for (Parameter& p : m_Parameters)
        if (p.name == parameter) {
            // Clamp lets NaN through because its comparisons are false, and the gain of this group
            // and those below it would then be NaN.
            if (std::isnan(db)) db = k_SilenceDb;
            p.group->volumeDb = std::clamp(db, k_SilenceDb, k_MaxDb);
            return true;
        }
    return false;
}

// Reads the group itself, so two parameters on one group see each other's changes. When the name
// is unknown, db is left untouched.
bool AudioMixer::GetFloat(std::string_view parameter, float& db) const {
    for (const Parameter& p : m_Parameters)
        if (p.name == parameter) {
            db = p.group->volumeDb;
            return true;
        }
    return false;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    for (Parameter& p : m_Parameters)
        if (p.name == parameter) {
            p.group->volumeDb = p.defaultDb;
            return true;
        }
    return false;
}

std::unique_ptr<AudioMixer> AudioMixer::FromJson(const std::string& mixerName, const Json& j,
                                                 std::string& error) {
    auto m = std::make_unique<AudioMixer>();
    m->name = mixerName;
    if (!j.is_object() || !j.contains("groups") || !j["groups"].is_array() || j["groups"].empty()) {
        error = "a mixer needs a list of groups";
        return nullptr;
    }
    for (const Json& g : j["groups"]) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
            error = "each group needs a name";
            return nullptr;
        }
        std::string n = g["name"].get<std::string>();
        if (m->FindGroup(n)) {
            error = "group '" + n + "' appears twice";
            return nullptr;
        }
        // Parents are looked up among groups already added, so no cycle can form and the walk in
        // Gain ends. The first group therefore cannot name a parent.
        AudioMixerGroup* parent = nullptr;
        if (g.contains("parent")) {
            parent =
                g["parent"].is_string() ? m->FindGroup(g["parent"].get<std::string>()) : nullptr;
            if (!parent) {
                error = "group '" + n + "': its parent must be a group listed before it";
                return nullptr;
            }
        } else if (m->Master()) {
            parent = m->Master();  // every group but the first sits under the master
        }
        // A missing or non-numeric volume counts as 0 dB, which leaves the level unchanged, and is
        // not an error.
        float db = g.contains("volume") && g["volume"].is_number() ? g["volume"].get<float>() : 0;
        m->AddGroup(n, parent, db);
    }
    // Runs after the groups are complete, since parameters point at them and take the file's
    // volumes as defaults.
    if (j.contains("exposed")) {
        if (!j["exposed"].is_object()) {
            error = "exposed must map parameter names to groups";
            return nullptr;
        }
        for (auto it = j["exposed"].begin(); it != j["exposed"].end(); ++it) {
            AudioMixerGroup* g =
                it.value().is_string() ? m->FindGroup(it.value().get<std::string>()) : nullptr;
            if (!g) {
                error = "exposed parameter '" + it.key() + "' names no group";
                return nullptr;
            }
            m->Expose(it.key(), g);
        }
    }
    return m;
}

// Music and SFX both hang under Master, so MasterVolume scales them as well.
std::unique_ptr<AudioMixer> AudioMixer::MakeMain() {
    auto m = std::make_unique<AudioMixer>();
    m->name = "Main";
    AudioMixerGroup* master = m->AddGroup("Master", nullptr);
    m->Expose("MasterVolume", master);
    m->Expose("MusicVolume", m->AddGroup("Music", master));
    m->Expose("MasterSFXVolume", m->AddGroup("SFX", master));
    return m;
}

namespace {
std::unordered_map<std::string, std::unique_ptr<AudioMixer>>& Mixers() {
    static std::unordered_map<std::string, std::unique_ptr<AudioMixer>> m;
    return m;
}
}  // namespace

AudioMixer* AudioMixers::TryGet(const std::string& name, std::string& error) {
    auto& all = Mixers();
    if (auto it = all.find(name); it != all.end()) return it->second.get();
    std::string path = Application::contentPath + "/mixers/" + name + ".json";
    std::string text;
    std::unique_ptr<AudioMixer> m;
    // A file that reads but does not parse is an error even for "Main"; the built-in mixer steps
    // in only when the file cannot be read.
    if (ReadTextFile(path, text)) {
        std::string why;
        std::optional<Json> j = ParseJson(text, &why);
        if (j) m = AudioMixer::FromJson(name, *j, why);
        if (!m) {
            error = "mixers/" + name + ".json: " + why;
            return nullptr;
        }
    } else if (name == "Main") {
        m = AudioMixer::MakeMain();
    } else {
        error = "no audio mixer named '" + name + "'";
        return nullptr;
    }
    // Taken before the move, which empties m. The pointer stays good until Clear, even as more
    // mixers are added.
    AudioMixer* raw = m.get();
    all[name] = std::move(m);
    return raw;
}

AudioMixer* AudioMixers::Get(const std::string& name) {
    std::string error;
    AudioMixer* m = TryGet(name, error);
    if (!m) Log::Error(error);
    return m;
}

// Without a slash the group is sought in Main, so "SFX" and "Main/SFX" are the same. Only the
// first slash splits: "A/B/C" is group "B/C" of mixer "A".
AudioMixerGroup* AudioMixers::FindGroup(const std::string& path, std::string& error) {
    size_t slash = path.find('/');
    std::string mixerName = slash == std::string::npos ? "Main" : path.substr(0, slash);
    std::string group = slash == std::string::npos ? path : path.substr(slash + 1);
    AudioMixer* m = TryGet(mixerName, error);
    if (!m) return nullptr;
    AudioMixerGroup* g = m->FindGroup(group);
    if (!g) error = "mixer '" + mixerName + "' has no group '" + group + "'";
    return g;
}

// Destroys the mixers with their groups, so pointers from Get or FindGroup must be fetched again.
// Volumes set at run time are lost with them.
void AudioMixers::Clear() {
    Mixers().clear();
}

}  // namespace qmx
