#pragma once
// The player's profile: one object for the whole process, written in full to "save.bin" in
// the persistent data folder whenever a caller asks (Save) or an operation says it saves.
// It is loaded once when the game starts (Create, from the app's start) and reached through
// Get, which stops the game with a message when nothing loaded it: a caller never makes one
// of its own. Only the screens that must see changes made outside the game reload it.
//
// The file is written atomically (temporary file, flush, rename) by the profile writer's thread
// (ProfileWriter), so a save costs the game thread only the encoding: a failed write keeps the
// old file and the profile in memory and logs an error (at the next save, or WaitForSaves). A
// file that cannot be read whole, or that names an unknown mission kind, or holds more than the
// game can make (more missions than the three slots, more than ten high scores...), or is older
// than version 6, is moved aside as "save.bin.bad" (never deleted) and the profile starts
// afresh; the error line says why.
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "missions/MissionBase.h"
#include "profile/ConsumableStock.h"
#include "profile/ConsumableType.h"
#include "profile/HighscoreEntry.h"

namespace qmx {

class PlayerData {
public:
    // The format version the writer puts in the file.
    static constexpr int32_t s_Version = 10;
    // A volume that has not been set yet (the music player then reads the mixer's level).
    static constexpr float k_VolumeNotSet = -FLT_MAX;
    // Files older than this start a new profile (the old file kept as "save.bin.bad").
    static constexpr int32_t k_OldestReadVersion = 6;
    static constexpr int k_MaxHighscores = 10;
    static constexpr int k_MinMissions = 2;
    // The mission panel has three slots: the game never holds more.
    static constexpr int k_MaxMissions = 3;
    // Far above the catalogs' sizes, far below what would slow a frame down.
    static constexpr int k_MaxOwnedNames = 256;

    // Builds the profile and loads it from the file, or writes a new one when there is none;
    // tops the missions up to two without saving. Does nothing once the profile exists.
    static void Create();
    // Reads the file again into the same object, replacing the stored fields (unsaved
    // changes to them are lost; usedAccessory keeps its value); creates the profile first
    // when there is none.
    static void Reload();
    // The profile. Stops the game with a message when it was never created.
    static PlayerData& Get();
    static bool exists() { return m_Instance != nullptr; }
    // Resets to a new player's profile (keeping high scores, name, licence flag and volumes)
    // and writes it.
    static void NewSave();

    // Hands the whole profile to the writer thread and returns. False (with an error logged)
    // when writing is blocked (see Read). A write that fails keeps the old file as it was.
    bool Save();
    // Until every save so far is on the disk; false when a write failed since the last call
    // (its error is logged by then). Quitting the app waits too.
    static bool WaitForSaves();
    // Loads saveFile into this object; see the header comment for files that cannot be read.
    void Read();

    void Add(ConsumableType type);
    void Consume(ConsumableType type);
    void AddCharacter(const std::string& name) { characters.push_back(name); }
    void AddTheme(const std::string& name) { themes.push_back(name); }
    void AddAccessory(const std::string& key) { characterAccessories.push_back(key); }

    void CheckMissionsCount();
    // Appends a new mission: never one the list already holds (same kind and target), never
    // one the player's options make impossible (see MissionBase::PossibleWithAssist).
    void AddMission();
    // Replaces each mission that repeats an earlier one or that the options make impossible
    // by a new one of another kind. True when it changed the list (the caller saves).
    bool FitMissionsToOptions();
    // What skipping a mission costs in premium: what it would pay, so that skipping a hard
    // target is no cheaper than the easy one it may bring, and skipping never earns.
    static int32_t SkipPrice(const MissionBase& mission);
    // Pays SkipPrice and puts a new mission (of any kind, not the same one) in its place, then
    // saves. False, and nothing changed, without the premium, for a complete mission (it is
    // claimed instead) or for one not in the list.
    bool SkipMission(MissionBase* mission);
    void StartRunMissions(const RunState& run);
    void UpdateMissions(const RunState& run);
    bool AnyMissionComplete() const;
    void ClaimMission(MissionBase* mission);

    int GetScorePlace(int32_t score) const;
    void InsertScore(int32_t score, const std::string& name);

    // --- stored in the file, in file order (except usedAccessory and saveFile)
    std::string saveFile;
    int32_t coins = 0;
    int32_t premium = 0;
    ConsumableStock consumables;
    std::vector<std::string> characters;
    int32_t usedCharacter = 0;
    int32_t usedAccessory = -1;                     // not stored: -1 (none) at every start
    std::vector<std::string> characterAccessories;  // "characterName:accessoryName"
    std::vector<std::string> themes;
    int32_t usedTheme = 0;
    std::vector<HighscoreEntry> highscores;  // best first, at most 10
    std::vector<std::unique_ptr<MissionBase>> missions;
    std::string previousName = "Redmond";
    bool licenceAccepted = false;
    float masterVolume = k_VolumeNotSet;
    float musicVolume = k_VolumeNotSet;
    float masterSFXVolume = k_VolumeNotSet;
    int32_t ftueLevel = 0;
    int32_t rank = 0;

    // Tests only: forgets the profile object, as a fresh process would start (after the last
    // one's saves reached the disk).
    static void ResetForTests() {
        WaitForSaves();
        m_Instance.reset();
    }

private:
    void Load();
    void ResetToNew();
    // Replaces the stored fields by those of a decoded file.
    void TakeStoredFields(PlayerData& from);
    void StartFreshAfterUnreadable(const std::string& why);

    static std::unique_ptr<PlayerData> m_Instance;
    // Set while an unreadable file could not be moved aside: writing would destroy it.
    bool m_WritesBlocked = false;
};

}  // namespace qmx
