#pragma once
// The player's options that save.bin has no field for, in "settings.json" beside it: the
// controls (each action's keys), the touch layout and the accessibility switches, and which
// high scores were earned with "Assist" (AssistMarks).
//
// Guarantees: the file carries a "version"; it is replaced atomically (temporary file, then a
// rename); keys this game does not know (a newer game's, a hand edit's) are written back as
// they were read; a file that cannot be read as such (bad JSON, wrong kinds) gives the
// defaults with one warning in the log and is replaced at the next save. A missing file is
// simply the defaults. save.bin is never touched.
//
// One owner: loaded once at start (Load, from the app's start) and reached through Get.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/input/Key.h"
#include "profile/HighscoreEntry.h"

namespace qmx {

enum class TouchLayout {
    Standard,  // vertical swipes change lane, sideways swipes slide, a tap jumps
    Sideways,  // sideways swipes change lane, a swipe up jumps, a swipe down slides
};

// 32 lowercase hex characters: the only device key the board takes.
bool IsDeviceKey(const std::string& key);

class PlayerOptions {
public:
    static constexpr int k_Version = 1;
    static constexpr const char* k_FileName = "settings.json";

    bool reduceMotion = false;
    bool hazardOutlines = false;
    bool biggerText = false;
    bool holdToSlide = false;
    bool assist = false;
    TouchLayout touchLayout = TouchLayout::Standard;
    // The world board: whether this device shares its ranked runs (unset: never asked) and
    // its anonymous key (32 lowercase hex characters, made when sharing is first agreed).
    std::optional<bool> onlineShare;
    std::string onlineDevice;
    // Keys per action the player changed (actions absent here keep their defaults).
    std::map<std::string, std::vector<Key>> keys;
    // The high-score rows earned with Assist (see AssistMarks), at most k_MaxAssistScores.
    std::vector<HighscoreEntry> assistScores;
    static constexpr size_t k_MaxAssistScores = 10;  // as many as the table has rows

    // The one instance (defaults until Load).
    static PlayerOptions& Get();
    // Reads dataDir/settings.json into Get() (defaults when missing or damaged).
    static void Load(const std::string& dataDir);

    // Reads a file; false (and the defaults) when it is missing or damaged, with `warning`
    // set for a damaged one.
    bool Read(const std::string& path, std::string& warning);
    // Writes the file atomically; false with a logged error when it cannot.
    bool Save() const;
    bool SaveTo(const std::string& path) const;
    void ResetControls() { keys.clear(); }
    const std::string& Path() const { return m_Path; }

private:
    Json m_Document = Json::object();  // as read: unknown keys survive
    std::string m_Path;
};

}  // namespace qmx
