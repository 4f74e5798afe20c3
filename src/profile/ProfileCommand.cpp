/*
 * Runs the profile subcommands: "write" is passed on to RunProfileWrite, while "show" is handled
 * here. For "show" the path runs from the data folder to ReadProfileJson, which reads the bytes,
 * decodes them into a temporary PlayerData and converts that with ToJson for printing. The shared
 * profile behind PlayerData::Get is not involved, so it need not have been created. The exit
 * status is 0 when printed, 1 when the file cannot be read or decoded, and 2 for wrong arguments.
 */
#include "profile/ProfileCommand.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/host/AppOptions.h"
#include "profile/PlayerData.h"
#include "profile/ProfileFiles.h"
#include "profile/ProfileWrite.h"
#include "profile/SaveCodec.h"

namespace qmx {
namespace {

const char* k_Usage =
    "usage: qmx profile show [--data-dir DIR]\n"
    "       qmx profile write FILE [--data-dir DIR]\n";

// Takes the version separately because PlayerData does not store the one its file had.
// usedAccessory is left out since the file does not hold it.
Json ToJson(const PlayerData& d, int32_t version) {
    Json j = Json::object();
    j["version"] = version;
    j["coins"] = d.coins;
    j["premium"] = d.premium;
    j["consumables"] = Json::array();
    for (const auto& [type, count] : d.consumables)
        j["consumables"].push_back({{"type", static_cast<int32_t>(type)}, {"count", count}});
    j["characters"] = d.characters;
    j["usedCharacter"] = d.usedCharacter;
    j["characterAccessories"] = d.characterAccessories;
    j["themes"] = d.themes;
    j["usedTheme"] = d.usedTheme;
    j["highscores"] = Json::array();
    for (const HighscoreEntry& e : d.highscores)
        j["highscores"].push_back({{"name", e.name}, {"score", e.score}});
    j["missions"] = Json::array();
    // The kind is printed as its enum number, so renumbering the mission types changes this
    // output.
    for (const auto& m : d.missions)
        j["missions"].push_back({{"type", static_cast<int32_t>(m->GetMissionType())},
                                 {"progress", m->progress},
                                 {"max", m->max},
                                 {"reward", m->reward}});
    j["previousName"] = d.previousName;
    j["licenceAccepted"] = d.licenceAccepted;
    // A volume not set yet appears as the number k_VolumeNotSet holds, about -3.4e38, not as null.
    j["masterVolume"] = d.masterVolume;
    j["musicVolume"] = d.musicVolume;
    j["masterSFXVolume"] = d.masterSFXVolume;
    j["ftueLevel"] = d.ftueLevel;
    j["rank"] = d.rank;
    return j;
}

}  // namespace

bool ReadProfileJson(const std::string& path, Json& out, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, bytes, why)) {
        error = "cannot read " + path + ": " + why;
        return false;
    }
    // A local object: a failed decode may leave it half filled without harm, because out is
    // assigned only after success.
    PlayerData data;
    SaveDecodeResult result = DecodeSave(bytes.data(), bytes.size(), data);
    if (!result.ok()) {
        error = path + " is unreadable: " + result.reason;
        return false;
    }
    out = ToJson(data, result.version);
    return true;
}

// "show" only reads: it never creates, rewrites or moves the file, whatever state it is in.
int RunProfileCommand(int argc, char** argv, int first) {
    // Checked before the "show" test, which would answer "write" with the usage text; first + 1
    // skips the word itself.
    if (first < argc && std::string(argv[first]) == "write")
        return RunProfileWrite(argc, argv, first + 1);
    if (first >= argc || std::string(argv[first]) != "show") {
        std::fputs(k_Usage, stderr);
        return 2;
    }
    std::string dataDir;
    for (int i = first + 1; i < argc; ++i) {
        std::string arg = argv[i];
        // When --data-dir is the last word it has no value, so it falls through to the unknown
        // option message.
        if (arg == "--data-dir" && i + 1 < argc) {
            dataDir = argv[++i];
        } else {
            std::fprintf(stderr, "qmx profile show: unknown option %s\n%s", arg.c_str(), k_Usage);
            return 2;
        }
    }
    if (dataDir.empty()) dataDir = DefaultDataDir();
    const std::string path = dataDir + "/save.bin";

    Json profile;
    std::string error;
    if (!ReadProfileJson(path, profile, error)) {
        std::fprintf(stderr, "qmx profile show: %s\n", error.c_str());
        return 1;
    }
    // Names are bytes from the file: invalid UTF-8 is shown replaced rather than refused.
    std::string text = profile.dump(2, ' ', false, Json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
    return 0;
}

}  // namespace qmx
