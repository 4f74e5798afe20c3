#include "profile/ProfileWrite.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/host/AppOptions.h"
#include "profile/PlayerData.h"

namespace qmx {

namespace {
const char* k_Usage = "usage: qmx profile write FILE [--data-dir DIR]\n";
}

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
                d.coins = v.get<int32_t>();
            else if (key == "premium")
                d.premium = v.get<int32_t>();
            else if (key == "consumables") {
                d.consumables.Clear();
                for (const Json& e : v)
                    d.consumables[static_cast<ConsumableType>(e.at("type").get<int32_t>())] =
                        e.at("count").get<int32_t>();
            } else if (key == "characters")
                d.characters = v.get<std::vector<std::string>>();
            else if (key == "usedCharacter")
                d.usedCharacter = v.get<int32_t>();
            else if (key == "characterAccessories")
                d.characterAccessories = v.get<std::vector<std::string>>();
            else if (key == "themes")
                d.themes = v.get<std::vector<std::string>>();
            else if (key == "usedTheme")
                d.usedTheme = v.get<int32_t>();
            else if (key == "highscores") {
                d.highscores.clear();
                for (const Json& e : v)
                    d.highscores.push_back(
                        {e.at("name").get<std::string>(), e.at("score").get<int32_t>()});
            } else if (key == "missions") {
                d.missions.clear();
                for (const Json& e : v) {
                    auto m = MissionBase::GetNewMissionFromType(e.at("type").get<int32_t>());
                    if (!m) {
                        error = "unknown mission type " + e.at("type").dump();
                        return false;
                    }
                    m->progress = e.at("progress").get<float>();
                    m->max = e.at("max").get<float>();
                    m->reward = e.at("reward").get<int32_t>();
                    d.missions.push_back(std::move(m));
                }
            } else if (key == "previousName")
                d.previousName = v.get<std::string>();
            else if (key == "licenceAccepted")
                d.licenceAccepted = v.get<bool>();
            else if (key == "masterVolume")
                d.masterVolume = v.get<float>();
            else if (key == "musicVolume")
                d.musicVolume = v.get<float>();
            else if (key == "masterSFXVolume")
                d.masterSFXVolume = v.get<float>();
            else if (key == "ftueLevel")
                d.ftueLevel = v.get<int32_t>();
            else if (key == "rank")
                d.rank = v.get<int32_t>();
            else if (key == "version")
                continue;  // the writer always writes its own
            else {
                error = "unknown key '" + key + "'";
                return false;
            }
        }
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
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "qmx profile write: cannot read %s\n", file.c_str());
        return 1;
    }
    Json j = Json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        std::fprintf(stderr, "qmx profile write: %s is not JSON\n", file.c_str());
        return 1;
    }
    Application::persistentDataPath = dataDir.empty() ? DefaultDataDir() : dataDir;
    PlayerData::Create();
    PlayerData& profile = PlayerData::Get();
    std::string error;
    if (!ApplyProfileJson(j, profile, error)) {
        std::fprintf(stderr, "qmx profile write: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    // The writer thread does the write: the command's status is whether it reached the disk.
    return profile.Save() && PlayerData::WaitForSaves() ? 0 : 1;
}

}  // namespace qmx
