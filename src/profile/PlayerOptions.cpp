/*
 * Turns the options into JSON text and back, around one shared instance that also keeps the
 * document it was read from. Load goes through Read, which parses the file, has FromJson check and
 * copy the known values into a scratch object, and takes that object over once the whole file has
 * passed. SaveTo starts from the kept document, overwrites the known keys and hands the text to
 * WriteFileAtomically. Read must come before Save for the path to point into the data folder.
 */
#include "profile/PlayerOptions.h"

#include <cstdint>
#include <filesystem>

#include "platform/core/Log.h"
#include "profile/ProfileFiles.h"

namespace qmx {
namespace {

// Ties a JSON key to a switch through a member pointer, so that FromJson and SaveTo walk the same
// list and cannot disagree on a name.
struct Flag {
    const char* name;
    bool PlayerOptions::*field;
};
// Renaming a string here makes existing files fall back to the default for that switch.
constexpr Flag k_Flags[] = {
    {"reduceMotion", &PlayerOptions::reduceMotion},
    {"hazardOutlines", &PlayerOptions::hazardOutlines},
    {"biggerText", &PlayerOptions::biggerText},
    {"holdToSlide", &PlayerOptions::holdToSlide},
    {"assist", &PlayerOptions::assist},
};

// Throws (caught by Read) when a known key holds the wrong kind of value.
void FromJson(const Json& doc, PlayerOptions& o) {
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    // Only the presence and kind of the version are checked, not its value: a file marked 2 is
    // read like one marked 1, and SaveTo then stamps k_Version on it.
    if (!doc.contains("version") || !doc["version"].is_number_integer())
        throw std::runtime_error("no version");
    if (doc.contains("accessibility")) {
        const Json& a = doc.at("accessibility");
        if (!a.is_object()) throw std::runtime_error("accessibility is not an object");
        // A switch absent from the file keeps the value already in o; a number such as 1 is not
        // taken for true, since get<bool> throws on it.
        for (const Flag& f : k_Flags)
            if (a.contains(f.name)) o.*f.field = a.at(f.name).get<bool>();
    }
    if (doc.contains("online")) {
        const Json& online = doc.at("online");
        if (!online.is_object()) throw std::runtime_error("online is not an object");
        if (online.contains("share")) o.onlineShare = online.at("share").get<bool>();
        if (online.contains("device")) {
            std::string key = online.at("device").get<std::string>();
            // Anything but the board's shape is dropped: a new key is made when needed.
            if (IsDeviceKey(key)) o.onlineDevice = key;
        }
    }
    if (doc.contains("touchLayout")) {
        std::string layout = doc.at("touchLayout").get<std::string>();
        if (layout != "standard" && layout != "sideways")
            throw std::runtime_error("unknown touch layout '" + layout + "'");
        o.touchLayout = layout == "sideways" ? TouchLayout::Sideways : TouchLayout::Standard;
    }
    if (doc.contains("assistScores")) {
        const Json& list = doc.at("assistScores");
        if (!list.is_array()) throw std::runtime_error("assistScores is not a list");
        for (const Json& row : list) {
            // The range is checked in 64 bits before narrowing: 2147483648 is one above INT32_MAX
            // and would otherwise become a different score.
            const Json& score = row.at("score");
            if (!score.is_number_integer() || score.get<int64_t>() < INT32_MIN ||
                score.get<int64_t>() > INT32_MAX)
                throw std::runtime_error("an assist score is not a whole 32-bit number");
            HighscoreEntry e{row.at("name").get<std::string>(), score.get<int32_t>()};
            // Rows past the tenth are still checked, so a damaged eleventh row fails the file, but
            // they are not stored.
            if (o.assistScores.size() < PlayerOptions::k_MaxAssistScores)
                o.assistScores.push_back(std::move(e));
        }
    }
    if (doc.contains("controls")) {
        const Json& c = doc.at("controls");
        if (!c.is_object()) throw std::runtime_error("controls is not an object");
        // Action names are taken as they stand, while one unknown key name or an empty list
        // rejects the whole file.
        for (auto it = c.begin(); it != c.end(); ++it) {
            std::vector<Key> keys;
            for (const Json& k : it.value().at("keys")) {
                Key key = KeyFromName(k.get<std::string>());
                if (key == Key::None)
                    throw std::runtime_error("unknown key '" + k.get<std::string>() + "'");
                keys.push_back(key);
            }
            if (keys.empty()) throw std::runtime_error("action " + it.key() + " has no key");
            o.keys[it.key()] = keys;
        }
    }
}

}  // namespace

bool IsDeviceKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

PlayerOptions& PlayerOptions::Get() {
    static PlayerOptions instance;
    return instance;
}

void PlayerOptions::Load(const std::string& dataDir) {
    PlayerOptions& o = Get();
    std::string warning;
    o.Read(dataDir + "/" + k_FileName, warning);
    if (!warning.empty()) Log::Warning(warning);
}

bool PlayerOptions::Read(const std::string& path, std::string& warning) {
    *this = PlayerOptions{};
    // Set before the file is looked at, so that Save writes to this path even after a missing or
    // damaged file.
    m_Path = path;
    std::error_code ec;
    // A missing file leaves the warning untouched, which keeps Load silent on a first start.
    if (!std::filesystem::exists(path, ec)) return false;
    std::string text;
    std::string error;
    std::optional<Json> doc;
    std::string why;
    if (!ReadTextFile(path, text, &why, k_MaxSettingsFileBytes))
        error = "cannot be read (it " + why + ")";
    else if (!(doc = ParseJson(text, &error)))
        error = "is not JSON (" + error + ")";
    if (doc) {
        // FromJson may throw after filling some fields. With a scratch object, a file with good
        // switches but a bad touch layout gives all the defaults, not a mixture.
        PlayerOptions read;
        try {
            FromJson(*doc, read);
        } catch (const std::exception& e) {
            error = std::string("is damaged (") + e.what() + ")";
        }
        if (error.empty()) {
            // Kept for SaveTo, which writes the unknown keys back from it. A damaged document
            // never gets here, so nothing of it reaches the next save.
            read.m_Document = std::move(*doc);
            read.m_Path = path;
            *this = std::move(read);
            return true;
        }
    }
    warning = path + " " + error + ": using the default options; it is replaced at the next save";
    return false;
}

bool PlayerOptions::Save() const {
    return SaveTo(m_Path.empty() ? std::string(k_FileName) : m_Path);
}

bool PlayerOptions::SaveTo(const std::string& path) const {
    // Works on a copy, as saving is const: m_Document stays as it was read, however often the
    // options are saved.
    Json doc = m_Document.is_object() ? m_Document : Json::object();
    doc["version"] = k_Version;
    Json& a = doc["accessibility"];
    if (!a.is_object()) a = Json::object();
    for (const Flag& f : k_Flags) a[f.name] = this->*f.field;
    if (onlineShare || !onlineDevice.empty()) {
        Json& online = doc["online"];
        if (!online.is_object()) online = Json::object();
        if (onlineShare) online["share"] = *onlineShare;
        // The copied document may still hold a device key from the last read, so an empty one has
        // to be erased explicitly.
        if (!onlineDevice.empty())
            online["device"] = onlineDevice;
        else
            online.erase("device");
    } else {
        doc.erase("online");
    }
    doc["touchLayout"] = touchLayout == TouchLayout::Sideways ? "sideways" : "standard";
    // Actions keep any other keys a newer game wrote beside "keys"; reset ones are dropped.
    Json controls = Json::object();
    // Points into doc, so the loop below must finish before doc takes the new controls; each entry
    // is a copy and leaves the old object unchanged.
    const Json* before =
        doc.contains("controls") && doc["controls"].is_object() ? &doc["controls"] : nullptr;
    for (const auto& [action, list] : keys) {
        Json entry = before && before->contains(action) && (*before)[action].is_object()
                         ? (*before)[action]
                         : Json::object();
        Json names = Json::array();
        for (Key k : list) names.push_back(KeyName(k));
        entry["keys"] = names;
        controls[action] = entry;
    }
    doc["controls"] = controls;
    // Rebuilt from the rows in memory, so extra keys inside an old row are not carried over,
    // unlike those inside an action.
    Json marks = Json::array();
    for (const HighscoreEntry& e : assistScores)
        marks.push_back({{"name", e.name}, {"score", e.score}});
    doc["assistScores"] = marks;
    std::string text = doc.dump(2) + "\n";
    std::string error;
    if (!WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error)) {
        Log::Error("Cannot save the options to " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace qmx
