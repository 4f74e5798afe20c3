#include "profile/PlayerData.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/core/Application.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Saturate.h"
#include "profile/PlayerOptions.h"
#include "profile/ProfileFiles.h"
#include "profile/ProfileWriter.h"
#include "profile/SaveCodec.h"

namespace qmx {

std::unique_ptr<PlayerData> PlayerData::m_Instance;

namespace {
// Writes that finished since the last look: failures are logged here, on the game thread, and
// each success tells the platform that the data folder changed.
uint64_t s_SeenSuccesses = 0;
bool s_FailedSinceWait = false;
void ReportFinishedWrites() {
    ProfileWriter& writer = ProfileWriter::Get();
    std::vector<std::string> errors = writer.TakeErrors();
    for (const std::string& e : errors)
        Log::Error("The profile could not be saved (" + e + "); the previous file is kept");
    if (!errors.empty()) s_FailedSinceWait = true;
    uint64_t successes = writer.SucceededWrites();
    for (; s_SeenSuccesses < successes; ++s_SeenSuccesses) Application::NotifyDataWritten();
}
}  // namespace

bool PlayerData::WaitForSaves() {
    ProfileWriter::Get().Wait();
    ReportFinishedWrites();
    bool ok = !s_FailedSinceWait;
    s_FailedSinceWait = false;
    return ok;
}

void PlayerData::Create() {
    if (m_Instance) return;
    m_Instance = std::make_unique<PlayerData>();
    m_Instance->Load();
}

void PlayerData::Reload() {
    if (!m_Instance) m_Instance = std::make_unique<PlayerData>();
    m_Instance->Load();
}

PlayerData& PlayerData::Get() {
    // A wiring mistake, never a player's: going on would lose what they do next.
    QMX_ASSERT(m_Instance, "the profile was used before it was loaded (PlayerData::Create)");
    return *m_Instance;
}

void PlayerData::Load() {
    WaitForSaves();  // the file on the disk is the latest save
    saveFile = Application::persistentDataPath + "/save.bin";
    std::error_code ec;
    if (std::filesystem::exists(saveFile, ec))
        Read();
    else
        NewSave();
    CheckMissionsCount();
    // A file from an older game may hold two identical missions, and Assist may have been
    // switched on since: saved at once, so that every later load shows the same list.
    if (FitMissionsToOptions() && !m_WritesBlocked) Save();
}

void PlayerData::NewSave() {
    if (!m_Instance) return;
    m_Instance->ResetToNew();
    m_Instance->Save();
}

void PlayerData::ResetToNew() {
    characters.clear();
    themes.clear();
    missions.clear();
    characterAccessories.clear();
    consumables.Clear();
    usedCharacter = 0;
    usedTheme = 0;
    usedAccessory = -1;
    coins = 0;
    premium = 0;
    characters.push_back("Redmond");
    themes.push_back("Day");
    ftueLevel = 0;
    rank = 0;
    CheckMissionsCount();
}

bool PlayerData::Save() {
    if (saveFile.empty()) {
        Log::Error("The profile was not saved: it has no file yet (Create was not called)");
        return false;
    }
    if (m_WritesBlocked) {
        Log::Error("The profile was not saved: " + saveFile +
                   " could not be read or moved aside, and writing would destroy it");
        return false;
    }
    // Encoded here, written and synced by the writer thread: no disk wait on the game thread.
    ProfileWriter::Get().Submit(saveFile, EncodeSave(*this));
    ReportFinishedWrites();
    return true;
}

void PlayerData::Read() {
    ProfileWriter::Get().Wait();  // a save still being written is the file to read
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(saveFile, bytes, error)) {
        StartFreshAfterUnreadable("it cannot be read (it " + error + ")");
        return;
    }
    // Decode into a scratch object so that a bad file leaves this one untouched. Fields the
    // file's version lacks keep the values this object has.
    PlayerData staging;
    staging.previousName = previousName;
    staging.licenceAccepted = licenceAccepted;
    staging.masterVolume = masterVolume;
    staging.musicVolume = musicVolume;
    staging.masterSFXVolume = masterSFXVolume;
    staging.ftueLevel = ftueLevel;
    staging.rank = rank;
    SaveDecodeResult result = DecodeSave(bytes.data(), bytes.size(), staging);
    if (bytes.size() >= 4 && result.version < k_OldestReadVersion) {
        // Too old to carry over (or a damaged version field: one flipped bit makes it
        // negative). A new profile starts, but only with the file kept aside.
        StartFreshAfterUnreadable("its format version " + std::to_string(result.version) +
                                  " is older than " + std::to_string(k_OldestReadVersion) +
                                  ", the oldest this game reads");
        return;
    }
    if (!result.ok()) {
        StartFreshAfterUnreadable(result.reason);
        return;
    }
    TakeStoredFields(staging);
    m_WritesBlocked = false;
    // A newer game's file: its fields are read as this version lays them out, and what that
    // version added is not kept at the next save. Said once, so that the loss is not silent.
    if (result.version > s_Version)
        Log::Warning("The profile " + saveFile + " is of format version " +
                     std::to_string(result.version) + ", newer than " + std::to_string(s_Version) +
                     ": read as version " + std::to_string(s_Version) +
                     "; what the newer version adds is not kept");
}

void PlayerData::StartFreshAfterUnreadable(const std::string& why) {
    std::string movedTo, error;
    if (MoveFileAside(saveFile, movedTo, error)) {
        Application::NotifyDataWritten();  // the folder changed, whatever the next write does
        Log::Error("The profile " + saveFile + " is unusable: " + why + ". It was kept as " +
                   movedTo + " and a new profile was started");
        m_WritesBlocked = false;
        ResetToNew();
        Save();
    } else {
        Log::Error("The profile " + saveFile + " is unusable: " + why +
                   ", and it could not be moved aside (" + error +
                   "). A new profile is used for now and will not be saved over it");
        ResetToNew();
        m_WritesBlocked = true;
    }
}

void PlayerData::TakeStoredFields(PlayerData& from) {
    coins = from.coins;
    premium = from.premium;
    consumables = std::move(from.consumables);
    characters = std::move(from.characters);
    usedCharacter = from.usedCharacter;
    characterAccessories = std::move(from.characterAccessories);
    themes = std::move(from.themes);
    usedTheme = from.usedTheme;
    highscores = std::move(from.highscores);
    missions = std::move(from.missions);
    previousName = std::move(from.previousName);
    licenceAccepted = from.licenceAccepted;
    masterVolume = from.masterVolume;
    musicVolume = from.musicVolume;
    masterSFXVolume = from.masterSFXVolume;
    ftueLevel = from.ftueLevel;
    rank = from.rank;
}

void PlayerData::Add(ConsumableType type) {
    consumables[type] = SaturatingAdd(consumables[type], 1);
    Save();
}

void PlayerData::Consume(ConsumableType type) {
    if (!consumables.Contains(type)) return;
    if (--consumables[type] == 0) consumables.Remove(type);
    Save();
}

void PlayerData::CheckMissionsCount() {
    while (static_cast<int>(missions.size()) < k_MinMissions) AddMission();
}

namespace {
// A new mission that repeats none of `held` (except the slot `replacing`, which goes) and that
// the options allow; with `otherKind`, not of that kind either. The kind is drawn uniformly and
// drawn again while it does not fit: at least twelve of the twenty kind-target pairs always do.
std::unique_ptr<MissionBase> Deal(const std::vector<std::unique_ptr<MissionBase>>& held,
                                  const MissionBase* replacing,
                                  std::optional<MissionType> otherKind) {
    const bool assist = PlayerOptions::Get().assist;
    for (;;) {
        int kind = Random::Range(0, static_cast<int>(MissionType::MAX));
        if (otherKind && static_cast<MissionType>(kind) == *otherKind) continue;
        auto mission = MissionBase::GetNewMissionFromType(kind);
        mission->Created();
        if (assist && !mission->PossibleWithAssist()) continue;
        bool repeats = false;
        for (const auto& m : held)
            if (m.get() != replacing && m->SameAs(*mission)) repeats = true;
        if (!repeats) return mission;
    }
}
}  // namespace

void PlayerData::AddMission() {
    missions.push_back(Deal(missions, nullptr, std::nullopt));
}

bool PlayerData::FitMissionsToOptions() {
    const bool assist = PlayerOptions::Get().assist;
    bool changed = false;
    for (size_t i = 0; i < missions.size(); ++i) {
        bool repeats = false;
        for (size_t j = 0; j < i; ++j)
            if (missions[j]->SameAs(*missions[i])) repeats = true;
        if (!repeats && !(assist && !missions[i]->PossibleWithAssist())) continue;
        missions[i] = Deal(missions, missions[i].get(), missions[i]->GetMissionType());
        changed = true;
    }
    return changed;
}

int32_t PlayerData::SkipPrice(const MissionBase& mission) {
    return std::max<int32_t>(1, mission.reward);
}

bool PlayerData::SkipMission(MissionBase* mission) {
    auto it = std::find_if(missions.begin(), missions.end(),
                           [mission](const auto& m) { return m.get() == mission; });
    if (it == missions.end() || (*it)->isComplete()) return false;
    const int32_t price = SkipPrice(**it);
    if (premium < price) return false;
    premium -= price;
    // Dealt while the skipped one is still listed: the new one is never the same again.
    auto next = Deal(missions, nullptr, std::nullopt);
    *it = std::move(next);
    Save();
    return true;
}

void PlayerData::StartRunMissions(const RunState& run) {
    for (auto& m : missions) m->RunStart(run);
}

void PlayerData::UpdateMissions(const RunState& run) {
    for (auto& m : missions) m->Update(run);
}

bool PlayerData::AnyMissionComplete() const {
    for (const auto& m : missions)
        if (m->isComplete()) return true;
    return false;
}

void PlayerData::ClaimMission(MissionBase* mission) {
    auto it = std::find_if(missions.begin(), missions.end(),
                           [mission](const auto& m) { return m.get() == mission; });
    // A mission that is not (or no longer) in the list must not pay twice.
    if (it == missions.end()) {
        Log::Warning("Tried to claim a mission that is not in the profile");
        return;
    }
    premium = SaturatingAdd(premium, (*it)->reward);
    missions.erase(it);
    CheckMissionsCount();
    Save();
}

int PlayerData::GetScorePlace(int32_t score) const {
    HighscoreEntry probe{"", score};
    int low = 0, high = static_cast<int>(highscores.size()) - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int c = highscores[middle].CompareTo(probe);
        if (c == 0) return middle;
        if (c < 0)
            low = middle + 1;  // the middle entry scores higher
        else
            high = middle - 1;
    }
    return low;
}

void PlayerData::InsertScore(int32_t score, const std::string& name) {
    highscores.insert(highscores.begin() + GetScorePlace(score), HighscoreEntry{name, score});
    while (static_cast<int>(highscores.size()) > k_MaxHighscores) highscores.pop_back();
}

}  // namespace qmx
