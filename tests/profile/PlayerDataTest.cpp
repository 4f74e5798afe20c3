// The profile and its file: layout against an encoder written from the file table, version
// handling, recovery from unreadable files and failed writes, and the profile's operations.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "SaveImage.h"
#include "TempDataDir.h"
#include "platform/core/Log.h"
#include "profile/PlayerData.h"
#include "profile/SaveCodec.h"

namespace qmx::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Counts completed writes through the application's notification.
struct WriteCounter {
    int count = 0;
    WriteCounter() {
        PlayerData::WaitForSaves();  // earlier saves are reported before counting starts
        Application::onDataWritten = [this] { ++count; };
    }
    ~WriteCounter() { Application::onDataWritten = nullptr; }
};

SaveImage RichImage() {
    SaveImage s;
    s.coins = 1234;
    s.consumables = {{3, 2}, {1, 5}, {4, 1}};  // not in code order: file order must survive
    s.characters = {"Redmond", "Trïcera 🦖"};
    s.usedCharacter = 1;
    s.accessories = {"Redmond:Hat", "Trïcera 🦖:Schal"};
    s.themes = {"Day", "NightÆ"};
    s.usedTheme = 1;
    s.premium = 17;
    // 200 UTF-8 bytes: its length takes two 7-bit groups.
    std::string longName;
    for (int i = 0; i < 100; ++i) longName += "ü";
    s.highscores = {{"Zoë", 900}, {longName, 300}, {"", 12}};
    s.missions = {{0, 250.5f, 1000, 2}, {2, 3, 20, 1}, {4, 0, 10, 4}};
    s.previousName = "Zoë";
    s.licenceAccepted = true;
    s.volumes[0] = -10.0f;
    s.volumes[1] = -3.5f;
    s.volumes[2] = 0.0f;
    s.ftueLevel = 2;
    s.rank = 3;
    return s;
}

void ExpectProfile(const PlayerData& d, const SaveImage& s) {
    EXPECT_EQ(d.coins, s.coins);
    ASSERT_EQ(d.consumables.size(), s.consumables.size());
    size_t i = 0;
    for (const auto& [type, count] : d.consumables) {
        EXPECT_EQ(static_cast<int32_t>(type), s.consumables[i].first);
        EXPECT_EQ(count, s.consumables[i].second);
        ++i;
    }
    EXPECT_EQ(d.characters, s.characters);
    EXPECT_EQ(d.usedCharacter, s.usedCharacter);
    EXPECT_EQ(d.characterAccessories, s.accessories);
    EXPECT_EQ(d.themes, s.themes);
    EXPECT_EQ(d.usedTheme, s.usedTheme);
    EXPECT_EQ(d.premium, s.premium);
    ASSERT_EQ(d.highscores.size(), s.highscores.size());
    for (i = 0; i < d.highscores.size(); ++i) {
        EXPECT_EQ(d.highscores[i].name, s.highscores[i].first);
        EXPECT_EQ(d.highscores[i].score, s.highscores[i].second);
    }
    ASSERT_EQ(d.missions.size(), s.missions.size());
    for (i = 0; i < d.missions.size(); ++i) {
        EXPECT_EQ(static_cast<int32_t>(d.missions[i]->GetMissionType()), s.missions[i].kind);
        EXPECT_EQ(d.missions[i]->progress, s.missions[i].progress);
        EXPECT_EQ(d.missions[i]->max, s.missions[i].max);
        EXPECT_EQ(d.missions[i]->reward, s.missions[i].reward);
    }
    EXPECT_EQ(d.previousName, s.previousName);
    EXPECT_EQ(d.licenceAccepted, s.licenceAccepted);
    EXPECT_EQ(d.masterVolume, s.volumes[0]);
    EXPECT_EQ(d.musicVolume, s.volumes[1]);
    EXPECT_EQ(d.masterSFXVolume, s.volumes[2]);
    EXPECT_EQ(d.ftueLevel, s.ftueLevel);
    EXPECT_EQ(d.rank, s.rank);
}

// The image of what the profile holds now (missions included), at version 10.
SaveImage MissionsOf(const PlayerData& d, SaveImage s = {}) {
    s.missions.clear();
    for (const auto& m : d.missions)
        s.missions.push_back(
            {static_cast<int32_t>(m->GetMissionType()), m->progress, m->max, m->reward});
    return s;
}

// Nothing but the profile's own files in the folder (no temporary file left behind).
std::vector<std::string> FolderNames(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ProfileFile : public ::testing::Test {
protected:
    ProfileFile() { Log::SetEchoToStderr(false); }
    ~ProfileFile() override { Log::SetEchoToStderr(true); }
    PlayerData& Created() {
        PlayerData::Create();
        return PlayerData::Get();
    }
    TempDataDir dir;
    LogCapture log;
};

TEST_F(ProfileFile, ANewInstallationWritesANewProfileAtOnce) {
    WriteCounter writes;
    PlayerData& d = Created();
    EXPECT_EQ(d.saveFile, dir.SavePath());
    ASSERT_EQ(d.missions.size(), 2u);
    SaveImage expected = MissionsOf(d);
    for (const auto& m : expected.missions) {
        EXPECT_GE(m.kind, 0);
        EXPECT_LE(m.kind, 4);
        EXPECT_EQ(m.progress, 0.0f);
    }
    EXPECT_EQ(dir.ReadBytes(), expected.Encode());
    ExpectProfile(d, expected);
    EXPECT_EQ(d.usedAccessory, -1);
    PlayerData::WaitForSaves();  // the writer thread has reported
    EXPECT_EQ(writes.count, 1);
    EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"save.bin"});
}

TEST_F(ProfileFile, SaveWritesEveryFieldInTableOrder) {
    PlayerData& d = Created();
    SaveImage s = RichImage();
    d.coins = s.coins;
    d.consumables.Clear();
    for (auto [t, c] : s.consumables) d.consumables[static_cast<ConsumableType>(t)] = c;
    d.characters.clear();
    for (auto& c : s.characters) d.AddCharacter(c);
    d.usedCharacter = s.usedCharacter;
    for (auto& a : s.accessories) d.AddAccessory(a);
    d.themes.clear();
    for (auto& t : s.themes) d.AddTheme(t);
    d.usedTheme = s.usedTheme;
    d.premium = s.premium;
    for (auto& [n, sc] : s.highscores) d.highscores.push_back({n, sc});
    d.missions.clear();
    for (auto& m : s.missions) {
        auto mission = MissionBase::GetNewMissionFromType(m.kind);
        mission->progress = m.progress;
        mission->max = m.max;
        mission->reward = m.reward;
        d.missions.push_back(std::move(mission));
    }
    d.previousName = s.previousName;
    d.licenceAccepted = s.licenceAccepted;
    d.masterVolume = s.volumes[0];
    d.musicVolume = s.volumes[1];
    d.masterSFXVolume = s.volumes[2];
    d.ftueLevel = s.ftueLevel;
    d.rank = s.rank;
    d.usedAccessory = 1;  // never stored
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(dir.ReadBytes(), s.Encode());
}

TEST_F(ProfileFile, ReadsAFileWrittenFromTheTableAndIgnoresTrailingBytes) {
    SaveImage s = RichImage();
    // A name past the two-byte length range too (16384 bytes need three 7-bit groups).
    s.previousName.assign(16500, 'n');
    s.previousName += "é";
    s.trailing = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};
    dir.WriteBytes(s.Encode());
    WriteCounter writes;
    PlayerData& d = Created();
    ExpectProfile(d, s);
    PlayerData::WaitForSaves();  // the writer thread has reported
    EXPECT_EQ(writes.count, 0);  // reading alone never rewrites the file
    EXPECT_EQ(dir.ReadBytes(), s.Encode());
    // Saved back, the profile is the same without the tail.
    ASSERT_TRUE(d.Save());
    s.trailing.clear();
    EXPECT_EQ(dir.ReadBytes(), s.Encode());
}

// A newer game's file is read as this version's layout (its tail ignored) with one warning
// naming the version; this version's own file reads without a word.
TEST_F(ProfileFile, ANewerVersionIsReadForwardWithOneWarning) {
    for (int32_t version : {10, 11, 65535, 2147483647}) {
        SCOPED_TRACE(version);
        SaveImage s = RichImage();
        s.version = version;
        s.trailing = {1, 2, 3, 4};
        dir.WriteBytes(s.Encode());
        LogCapture lines;
        PlayerData::Reload();
        PlayerData& d = PlayerData::Get();
        s.version = 10;
        ExpectProfile(d, s);
        size_t said = 0;
        for (const LogCapture::Line& l : lines.Lines())
            said += l.text.find("format version " + std::to_string(version)) != std::string::npos;
        EXPECT_EQ(lines.Lines().size(), version == 10 ? 0u : 1u);
        EXPECT_EQ(said, version == 10 ? 0u : 1u);
        EXPECT_TRUE(lines.Contains(LogLevel::Warning, "newer than 10") || version == 10);
        EXPECT_FALSE(dir.Exists("save.bin.bad"));
    }
}

// Too old to read, or a version field with a flipped bit: a new profile, the file kept aside.
TEST_F(ProfileFile, VersionFiveOrLowerStartsANewProfileAndKeepsTheFileAsBad) {
    for (int version : {1, 5, -2147483638, 0}) {
        SCOPED_TRACE(version);
        SaveImage s = RichImage();
        s.version = version;
        std::filesystem::remove(dir.File("save.bin.bad"));
        dir.WriteBytes(s.Encode());
        PlayerData::ResetForTests();
        log.Clear();
        PlayerData& d = Created();
        EXPECT_EQ(d.coins, 0);
        EXPECT_EQ(d.characters, std::vector<std::string>{"Redmond"});
        EXPECT_EQ(d.themes, std::vector<std::string>{"Day"});
        EXPECT_EQ(d.missions.size(), 2u);
        EXPECT_EQ(dir.ReadBytes(), MissionsOf(d).Encode());
        EXPECT_EQ(dir.ReadBytes("save.bin.bad"), s.Encode());
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 "format version " + std::to_string(version) + " is older than 6"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "save.bin.bad"));
    }
}

// Files that decode but hold more than the game could ever make, or are not files at all:
// each is kept aside and the player starts afresh, without hanging or holding the memory.
TEST_F(ProfileFile, ProfilesBeyondWhatTheGameMakesAreKeptAsBad) {
    struct Case {
        const char* name;
        SaveImage image;
        const char* why;
    };
    auto with = [](auto change) {
        SaveImage s = RichImage();
        change(s);
        return s;
    };
    std::vector<Case> cases = {
        {"50000 missions", with([](SaveImage& s) {
             s.missions.assign(50000, {0, 0, 10, 1});
         }),
         "it holds 50000 mission entries, more than the game makes (3)"},
        {"four missions", with([](SaveImage& s) {
             s.missions.assign(4, {0, 0, 10, 1});
         }),
         "it holds 4 mission entries"},
        {"eleven high scores", with([](SaveImage& s) {
             s.highscores.assign(11, {"A", 1});
         }),
         "it holds 11 high-score entries, more than the game makes (10)"},
        {"300 themes", with([](SaveImage& s) { s.themes.assign(300, "Day"); }),
         "it holds 300 theme entries"},
        {"300 characters", with([](SaveImage& s) { s.characters.assign(300, "Redmond"); }),
         "it holds 300 character entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.File("save.bin.bad"));
        dir.WriteBytes(c.image.Encode());
        PlayerData::ResetForTests();
        log.Clear();
        PlayerData& d = Created();
        EXPECT_EQ(d.coins, 0);
        EXPECT_EQ(d.missions.size(), 2u);
        EXPECT_EQ(dir.ReadBytes("save.bin.bad"), c.image.Encode());
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.why));
    }
}

TEST_F(ProfileFile, OnlyARegularFileOfAtMostAMegabyteIsRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* why;
    };
    std::vector<Case> cases = {
        {"a link to /dev/zero",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "is not a regular file"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is not a regular file"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "is not a regular file"},
        {"2 MB", [&](const std::string&) { dir.WriteBytes(Bytes(2u << 20, 0)); },
         "is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* n : {"save.bin", "save.bin.bad"}) std::filesystem::remove_all(dir.File(n));
        c.make(dir.SavePath());
        PlayerData::ResetForTests();
        log.Clear();
        PlayerData& d = Created();  // never blocks, never reads without bound
        EXPECT_EQ(d.characters, std::vector<std::string>{"Redmond"});
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.why));
        // The odd file itself (or the link) is what was kept aside.
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::symlink_status(dir.File("save.bin.bad"))));
        EXPECT_EQ(dir.ReadBytes(), MissionsOf(d).Encode());
    }
}

TEST_F(ProfileFile, VersionSixKeepsItsFieldsAndTakesDefaultsForTheRest) {
    SaveImage s = RichImage();
    s.version = 6;
    dir.WriteBytes(s.Encode());
    PlayerData& d = Created();
    SaveImage expected = s;
    expected.previousName = "Redmond";
    expected.licenceAccepted = false;
    for (float& v : expected.volumes) v = PlayerData::k_VolumeNotSet;
    expected.ftueLevel = 0;
    expected.rank = 0;
    ExpectProfile(d, expected);

    // A later reload keeps what this object has for the fields the file lacks.
    d.previousName = "Ann";
    d.rank = 7;
    PlayerData::Create();
    EXPECT_EQ(d.previousName, "Ann");
    EXPECT_EQ(d.rank, 7);
    EXPECT_EQ(d.coins, s.coins);
}

TEST_F(ProfileFile, NewerVersionsReadAsVersionTen) {
    SaveImage s = RichImage();
    s.version = 11;
    s.trailing = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // whatever a newer writer appends
    dir.WriteBytes(s.Encode());
    PlayerData& d = Created();
    ExpectProfile(d, s);
    EXPECT_FALSE(dir.Exists("save.bin.bad"));
}

TEST_F(ProfileFile, ATruncatedFileIsKeptAsBadAtEveryLength) {
    const Bytes whole = RichImage().Encode();
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
        std::filesystem::remove(dir.File("save.bin.bad"));
        dir.WriteBytes(cut);
        PlayerData::ResetForTests();
        log.Clear();
        PlayerData& d = Created();
        // Nothing of the cut file leaks into the profile, and nothing of it is lost.
        EXPECT_EQ(d.coins, 0);
        EXPECT_EQ(d.characters, std::vector<std::string>{"Redmond"});
        EXPECT_TRUE(d.highscores.empty());
        EXPECT_EQ(dir.ReadBytes("save.bin.bad"), cut);
        EXPECT_EQ(dir.ReadBytes(), MissionsOf(d).Encode());
        ASSERT_TRUE(log.Contains(LogLevel::Error, "save.bin.bad"));
        if (::testing::Test::HasFailure()) break;
    }
}

TEST_F(ProfileFile, AnUnknownMissionKindIsKeptAsBad) {
    for (int32_t kind : {5, -1, 0x7FFFFFFF}) {
        SCOPED_TRACE(kind);
        SaveImage s = RichImage();
        s.missions[1].kind = kind;
        std::filesystem::remove(dir.File("save.bin.bad"));
        dir.WriteBytes(s.Encode());
        PlayerData::ResetForTests();
        log.Clear();
        PlayerData& d = Created();
        EXPECT_EQ(d.coins, 0);
        EXPECT_EQ(dir.ReadBytes("save.bin.bad"), s.Encode());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown mission kind " + std::to_string(kind)));
    }
}

TEST_F(ProfileFile, ABadFileReplacesTheProfileWithoutMixingAndKeepsEarlierBadFiles) {
    PlayerData& d = Created();
    d.coins = 50;
    d.highscores = {{"Ann", 10}};
    d.previousName = "Ann";
    ASSERT_TRUE(d.Save());
    const Bytes earlierBad = {1, 2, 3};
    dir.WriteBytes(earlierBad, "save.bin.bad");

    SaveImage s = RichImage();
    s.coins = 999;
    Bytes cut = s.Encode();
    cut.resize(cut.size() / 2);
    dir.WriteBytes(cut);
    PlayerData::Reload();
    // A new player's profile, as after a data deletion: none of the cut file's values.
    EXPECT_EQ(d.coins, 0);
    EXPECT_EQ(d.characters, std::vector<std::string>{"Redmond"});
    EXPECT_EQ(d.highscores, (std::vector<HighscoreEntry>{{"Ann", 10}}));
    EXPECT_EQ(d.previousName, "Ann");
    EXPECT_EQ(dir.ReadBytes("save.bin.bad"), earlierBad);
    EXPECT_EQ(dir.ReadBytes("save.bin.bad.1"), cut);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "save.bin.bad.1"));
}

TEST_F(ProfileFile, ABadFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    // Every name for a bad file taken: the unreadable file has to stay where it is.
    dir.WriteBytes({9}, "save.bin.bad");
    for (int i = 1; i < 1000; ++i) dir.WriteBytes({9}, "save.bin.bad." + std::to_string(i));
    const Bytes cut = {10, 0, 0, 0, 1};
    dir.WriteBytes(cut);
    PlayerData& d = Created();
    EXPECT_EQ(d.characters, std::vector<std::string>{"Redmond"});
    EXPECT_EQ(d.missions.size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be moved aside"));
    d.Add(ConsumableType::COIN_MAG);
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(dir.ReadBytes(), cut);

    // Once the file reads again, saving resumes.
    std::filesystem::remove(dir.File("save.bin.bad.7"));
    PlayerData::Reload();
    EXPECT_EQ(dir.ReadBytes("save.bin.bad.7"), cut);
    EXPECT_TRUE(d.Save());
}

TEST_F(ProfileFile, AFailedWriteKeepsTheOldFileAndTheProfile) {
    PlayerData& d = Created();
    WriteCounter writes;
    // A folder full of things in the way of save.bin: the rename over it must fail.
    std::filesystem::remove(dir.SavePath());
    std::filesystem::create_directories(dir.File("save.bin/inside"));
    d.coins = 5;
    EXPECT_TRUE(d.Save());  // handed to the writer thread
    EXPECT_FALSE(PlayerData::WaitForSaves());
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("save.bin/inside")));
    EXPECT_EQ(d.coins, 5);
    PlayerData::WaitForSaves();  // the writer thread has reported
    EXPECT_EQ(writes.count, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be saved"));
    EXPECT_EQ(FolderNames(dir.path), std::vector<std::string>{"save.bin"});

    std::filesystem::remove_all(dir.SavePath());
    EXPECT_TRUE(d.Save());
    EXPECT_TRUE(PlayerData::WaitForSaves());
    EXPECT_EQ(writes.count, 1);
    EXPECT_EQ(dir.ReadBytes(), MissionsOf(d,
                                          [] {
                                              SaveImage s;
                                              s.coins = 5;
                                              return s;
                                          }())
                                   .Encode());
}

// A link planted where the old temporary file went (save.bin.tmp), live or dangling, is never
// written through: the save makes a file of its own.
TEST_F(ProfileFile, TheTemporaryFileIsNewAndNeverALink) {
    PlayerData& d = Created();
    const std::string target = dir.File("victim");
    dir.WriteBytes({1, 2, 3}, "victim");
    std::filesystem::create_symlink(target, dir.File("save.bin.tmp"));
    std::filesystem::create_symlink(dir.File("nowhere"), dir.File("save.bin.tmp.1"));
    d.coins = 77;
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(dir.ReadBytes("victim"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.SavePath())));
    EXPECT_EQ(FolderNames(dir.path),
              (std::vector<std::string>{"save.bin", "save.bin.tmp", "save.bin.tmp.1", "victim"}));
    PlayerData::ResetForTests();
    EXPECT_EQ(Created().coins, 77);
}

class ProfileOperations : public ProfileFile {
protected:
    void SetUp() override { Created(); }
    PlayerData& d() { return PlayerData::Get(); }
    // The profile as the file now holds it.
    std::unique_ptr<PlayerData> OnDisk() {
        auto p = std::make_unique<PlayerData>();
        Bytes b = dir.ReadBytes();
        EXPECT_TRUE(DecodeSave(b.data(), b.size(), *p).ok());
        return p;
    }
};

TEST_F(ProfileOperations, AddAndConsumeKeepTheStockAndTheFileInStep) {
    WriteCounter writes;
    d().Add(ConsumableType::INVINCIBILITY);
    EXPECT_EQ(d().consumables.Count(ConsumableType::INVINCIBILITY), 1);
    d().Add(ConsumableType::COIN_MAG);
    d().Add(ConsumableType::COIN_MAG);
    PlayerData::WaitForSaves();  // the writer thread has reported
    EXPECT_EQ(writes.count, 3);
    EXPECT_EQ(OnDisk()->consumables, d().consumables);

    d().Consume(ConsumableType::INVINCIBILITY);  // the last one: the entry goes
    EXPECT_FALSE(d().consumables.Contains(ConsumableType::INVINCIBILITY));
    EXPECT_EQ(OnDisk()->consumables.size(), 1u);
    EXPECT_EQ(OnDisk()->consumables.Count(ConsumableType::COIN_MAG), 2);
    PlayerData::WaitForSaves();  // the writer thread has reported
    EXPECT_EQ(writes.count, 4);

    const Bytes before = dir.ReadBytes();
    d().Consume(ConsumableType::EXTRALIFE);  // not held: nothing changes, nothing is written
    PlayerData::WaitForSaves();              // the writer thread has reported
    EXPECT_EQ(writes.count, 4);
    EXPECT_EQ(dir.ReadBytes(), before);
    EXPECT_EQ(d().consumables.size(), 1u);
}

TEST_F(ProfileOperations, ScorePlacesFollowTheBinarySearch) {
    struct Case {
        std::vector<int32_t> table;
        int32_t score;
        int place;
    } cases[] = {
        {{}, 5, 0},
        {{100, 50}, 75, 1},
        {{100, 50}, 101, 0},
        {{100, 50}, 10, 2},
        // Equal scores: the equal entry the search meets first, here the middle one.
        {{100, 80, 80, 80, 10}, 80, 2},
        {{80, 80}, 80, 0},
    };
    for (const Case& c : cases) {
        d().highscores.clear();
        for (int32_t s : c.table) d().highscores.push_back({"x", s});
        EXPECT_EQ(d().GetScorePlace(c.score), c.place) << "score " << c.score;
    }
}

TEST_F(ProfileOperations, InsertScoreKeepsTheTenBest) {
    for (int32_t s = 100; s >= 10; s -= 10) d().InsertScore(s, "p" + std::to_string(s));
    ASSERT_EQ(d().highscores.size(), 10u);
    d().InsertScore(5, "low");  // below all ten: not kept
    EXPECT_EQ(d().highscores.back().score, 10);
    d().InsertScore(55, "new");  // the eleventh drops the lowest
    ASSERT_EQ(d().highscores.size(), 10u);
    EXPECT_EQ(d().highscores[5], (HighscoreEntry{"new", 55}));
    EXPECT_EQ(d().highscores.back().score, 20);
    d().InsertScore(60, "tie");  // in front of the equal entry the search meets
    EXPECT_EQ(d().highscores[4], (HighscoreEntry{"tie", 60}));
    EXPECT_EQ(d().highscores[5], (HighscoreEntry{"p60", 60}));
}

TEST_F(ProfileOperations, ClaimMissionPaysAndTopsTheListUpBeforeSaving) {
    WriteCounter writes;
    d().missions[0]->progress = d().missions[0]->max;
    EXPECT_TRUE(d().AnyMissionComplete());
    const int32_t reward = d().missions[0]->reward;
    MissionBase* kept = d().missions[1].get();
    d().ClaimMission(d().missions[0].get());
    EXPECT_EQ(d().premium, reward);
    ASSERT_EQ(d().missions.size(), 2u);
    EXPECT_EQ(d().missions[0].get(), kept);
    PlayerData::WaitForSaves();  // the writer thread has reported
    EXPECT_EQ(writes.count, 1);
    auto disk = OnDisk();
    EXPECT_EQ(disk->premium, reward);
    EXPECT_EQ(disk->missions.size(), 2u);
    EXPECT_FALSE(d().AnyMissionComplete());

    // With three listed, claiming one leaves two and draws none.
    d().AddMission();
    MissionBase* a = d().missions[0].get();
    MissionBase* c = d().missions[2].get();
    d().ClaimMission(d().missions[1].get());
    ASSERT_EQ(d().missions.size(), 2u);
    EXPECT_EQ(d().missions[0].get(), a);
    EXPECT_EQ(d().missions[1].get(), c);

    // A mission that is not in the list pays nothing.
    auto stray = MissionBase::GetNewMissionFromType(MissionType::PICKUP);
    stray->reward = 3;
    const int32_t premium = d().premium;
    d().ClaimMission(stray.get());
    EXPECT_EQ(d().premium, premium);
    EXPECT_EQ(d().missions.size(), 2u);
}

TEST_F(ProfileOperations, NewSaveKeepsScoresNameLicenceAndVolumes) {
    d().coins = 10;
    d().premium = 3;
    d().AddCharacter("Trike");
    d().Add(ConsumableType::EXTRALIFE);
    d().highscores = {{"Ann", 40}};
    d().previousName = "Ann";
    d().licenceAccepted = true;
    d().masterVolume = -4.0f;
    d().musicVolume = -5.0f;
    d().masterSFXVolume = -6.0f;
    d().ftueLevel = 2;
    d().rank = 4;
    d().usedAccessory = 0;
    PlayerData::NewSave();
    EXPECT_EQ(d().coins, 0);
    EXPECT_EQ(d().premium, 0);
    EXPECT_EQ(d().characters, std::vector<std::string>{"Redmond"});
    EXPECT_TRUE(d().consumables.empty());
    EXPECT_EQ(d().ftueLevel, 0);
    EXPECT_EQ(d().rank, 0);
    EXPECT_EQ(d().usedAccessory, -1);
    EXPECT_EQ(d().missions.size(), 2u);
    auto disk = OnDisk();
    EXPECT_EQ(disk->highscores, (std::vector<HighscoreEntry>{{"Ann", 40}}));
    EXPECT_EQ(disk->previousName, "Ann");
    EXPECT_TRUE(disk->licenceAccepted);
    EXPECT_EQ(disk->masterVolume, -4.0f);
    EXPECT_EQ(disk->musicVolume, -5.0f);
    EXPECT_EQ(disk->masterSFXVolume, -6.0f);
}

TEST_F(ProfileOperations, ReloadReadsTheFileButTheWornAccessoryOnlyResetsAtStart) {
    d().usedAccessory = 2;
    d().coins = 99;  // unsaved: lost on reload
    PlayerData::Create();
    EXPECT_EQ(d().coins, 99) << "a second Create keeps the loaded profile";
    PlayerData::Reload();
    EXPECT_EQ(d().coins, 0);
    EXPECT_EQ(d().usedAccessory, 2);
    PlayerData::ResetForTests();  // a new start of the application
    PlayerData::Create();
    EXPECT_EQ(d().usedAccessory, -1);
}

}  // namespace
}  // namespace qmx::test
