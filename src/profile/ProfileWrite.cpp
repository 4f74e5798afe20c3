/*
 * Turns a JSON file into changes on a loaded profile and saves them. RunProfileWrite reads the
 * arguments and the file, loads the profile, then hands both to ApplyProfileJson, which walks the
 * keys and converts their values into fields. The small converters throw Refused on a value that
 * does not fit; ApplyProfileJson catches it, along with the JSON library's own exceptions, and
 * turns either into one line of text. The save comes after the whole object was accepted.
 */
#include "profile/ProfileWrite.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Application.h"
#include "platform/core/PrintableText.h"
#include "platform/host/AppOptions.h"
#include "profile/PlayerData.h"

namespace qmx {

namespace {
const char* k_Usage = "usage: qmx profile write FILE [--data-dir DIR]\n";

// A value the profile cannot hold as given: refused whole, naming the key, never narrowed.
struct Refused {
    std::string what;
};

// Takes 0 to 2147483647. Json stores a parsed non-negative integer as unsigned and a negative one
// as signed, so each is compared in its own 64-bit type before narrowing: 2147483648 fails the
// first test, -1 the second. 3.0 is stored as a float, matches neither branch and is refused too.
int32_t Whole(const Json& v, const std::string& key) {
    constexpr int64_t top = std::numeric_limits<int32_t>::max();
    bool fits = false;
    if (v.is_number_unsigned())
        fits = v.get<uint64_t>() <= static_cast<uint64_t>(top);
    else if (v.is_number_integer())
        fits = v.get<int64_t>() >= 0 && v.get<int64_t>() <= top;
    if (!fits)
        throw Refused{"'" + key + "' must be a whole number from 0 to " + std::to_string(top) +
                      ", not " + v.dump()};
    return static_cast<int32_t>(v.get<int64_t>());
}

float Real(const Json& v, const std::string& key) {
    // The range is checked as a double, because converting one beyond float's range is undefined:
    // 1e39 is finite here but above float's largest value, about 3.4e38, and is refused. A
    // non-number becomes 0.0 only to keep get from throwing, so that the message can name the key.
    double d = v.is_number() ? v.get<double>() : 0.0;
    if (!v.is_number() || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        throw Refused{"'" + key + "' must be a finite number, not " + v.dump()};
    return static_cast<float>(d);
}

std::string Name(const Json& v, const std::string& key) {
    // On anything but a string get throws, and ApplyProfileJson reports it as a wrong shape.
    std::string name = v.get<std::string>();
    std::string fault = PrintableTextFault(name);
    if (!fault.empty()) throw Refused{"'" + key + "' is not a name: it " + fault};
    return name;
}

// Builds the path shown in a refusal, such as highscores[2].score, with i counted from 0.
std::string Item(const std::string& list, size_t i, const char* field) {
    return list + "[" + std::to_string(i) + "]." + field;
}
}  // namespace

bool ApplyProfileJson(const Json& j, PlayerData& d, std::string& error) {
    if (!j.is_object()) {
        error = "the profile must be a JSON object";
        return false;
    }
    try {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            if (key == "coins")
                d.coins = Whole(v, key);
            else if (key == "premium")
                d.premium = Whole(v, key);
            else if (key == "consumables") {
                // A list in the file replaces the profile's whole list instead of adding to it, so
                // it is emptied first.
                d.consumables.Clear();
                for (size_t i = 0; i < v.size(); ++i) {
                    // at throws when v is not an array, as for a plain number, whose size() is 1,
                    // and also when an entry lacks a field; both end in the std::exception handler
                    // below.
                    const Json& e = v.at(i);
                    auto type =
                        static_cast<ConsumableType>(Whole(e.at("type"), Item(key, i, "type")));
                    d.consumables[type] = Whole(e.at("count"), Item(key, i, "count"));
                }
            } else if (key == "characters")
                d.characters = v.get<std::vector<std::string>>();
            else if (key == "usedCharacter")
                d.usedCharacter = Whole(v, key);
            else if (key == "characterAccessories")
                d.characterAccessories = v.get<std::vector<std::string>>();
            else if (key == "themes")
                d.themes = v.get<std::vector<std::string>>();
            else if (key == "usedTheme")
                d.usedTheme = Whole(v, key);
            else if (key == "highscores") {
                d.highscores.clear();
                for (size_t i = 0; i < v.size(); ++i) {
                    const Json& e = v.at(i);
                    d.highscores.push_back({Name(e.at("name"), Item(key, i, "name")),
                                            Whole(e.at("score"), Item(key, i, "score"))});
                }
            } else if (key == "missions") {
                d.missions.clear();
                for (size_t i = 0; i < v.size(); ++i) {
                    const Json& e = v.at(i);
                    auto m = MissionBase::GetNewMissionFromType(
                        Whole(e.at("type"), Item(key, i, "type")));
                    if (!m) {
                        error = "unknown mission type " + e.at("type").dump();
                        return false;
                    }
                    m->progress = Real(e.at("progress"), Item(key, i, "progress"));
                    m->max = Real(e.at("max"), Item(key, i, "max"));
                    m->reward = Whole(e.at("reward"), Item(key, i, "reward"));
                    // Added only once its fields were all accepted, so a refused value never
                    // leaves a half-filled mission in the list.
                    d.missions.push_back(std::move(m));
                }
            } else if (key == "previousName")
                d.previousName = Name(v, key);
            else if (key == "licenceAccepted")
                d.licenceAccepted = v.get<bool>();
            else if (key == "masterVolume")
                d.masterVolume = Real(v, key);
            else if (key == "musicVolume")
                d.musicVolume = Real(v, key);
            else if (key == "masterSFXVolume")
                d.masterSFXVolume = Real(v, key);
            else if (key == "ftueLevel")
                d.ftueLevel = Whole(v, key);
            else if (key == "rank")
                d.rank = Whole(v, key);
            else if (key == "version")
                continue;  // the writer always writes its own
            else {
                error = "unknown key '" + key + "'";
                return false;
            }
        }
    } catch (const Refused& r) {
        error = r.what;
        return false;
    } catch (const std::exception& e) {
        error = std::string("a value has the wrong shape: ") + e.what();
        return false;
    }
    return true;
}

int RunProfileWrite(int argc, char** argv, int first) {
    std::string file, dataDir;
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        // As the last word, --data-dir has no value to take and falls through to the refusal, like
        // a second FILE or any other word starting with --.
        if (arg == "--data-dir" && i + 1 < argc)
            dataDir = argv[++i];
        else if (file.empty() && arg.rfind("--", 0) != 0)
            file = arg;
        else {
            std::fprintf(stderr, "qmx profile write: unexpected %s\n%s", arg.c_str(), k_Usage);
            return 2;
        }
    }
    if (file.empty()) {
        std::fputs(k_Usage, stderr);
        return 2;
    }
    // Bounded and never waiting on a FIFO, as every file the game reads.
    std::string text, why;
    if (!ReadTextFile(file, text, &why)) {
        std::fprintf(stderr, "qmx profile write: cannot read %s (it %s)\n", file.c_str(),
                     why.c_str());
        return 1;
    }
    // The false turns exceptions off: bad JSON comes back as a discarded value.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        std::fprintf(stderr, "qmx profile write: %s is not JSON\n", file.c_str());
        return 1;
    }
    // Set before Create, which loads the profile from this folder.
    Application::persistentDataPath = dataDir.empty() ? DefaultDataDir() : dataDir;
    PlayerData::Create();
    PlayerData& profile = PlayerData::Get();
    std::string error;
    // A refusal returns before Save, so keys already applied in memory are not saved by this
    // command.
    if (!ApplyProfileJson(j, profile, error)) {
        std::fprintf(stderr, "qmx profile write: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    // The writer thread does the write: the command's status is whether it reached the disk.
    return profile.Save() && PlayerData::WaitForSaves() ? 0 : 1;
}

}  // namespace qmx
