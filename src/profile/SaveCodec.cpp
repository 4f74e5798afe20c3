/*
 * Turns a player's saved state into one flat run of bytes and reads it back. The bytes hold no
 * names or tags, so a field is known only by its place: EncodeSave and Decoder::Run must go
 * through the fields in the same order and with the same types. The version comes first and
 * decides how far Run reads, which lets shorter layouts load. The first read that fails ends the
 * decoding and leaves its status and reason in the result.
 */
#include "profile/SaveCodec.h"

#include "profile/BinaryStream.h"
#include "profile/PlayerData.h"

namespace qmx {

std::vector<uint8_t> EncodeSave(const PlayerData& d) {
    BinaryWriter w;
    w.WriteInt32(PlayerData::s_Version);
    w.WriteInt32(d.coins);
    // The size goes ahead of the entries because nothing marks the end of a list.
    w.WriteInt32(static_cast<int32_t>(d.consumables.size()));
    for (const auto& [type, count] : d.consumables) {
        w.WriteInt32(static_cast<int32_t>(type));
        w.WriteInt32(count);
    }
    auto strings = [&w](const std::vector<std::string>& list) {
        w.WriteInt32(static_cast<int32_t>(list.size()));
        for (const std::string& s : list) w.WriteString(s);
    };
    strings(d.characters);
    w.WriteInt32(d.usedCharacter);
    strings(d.characterAccessories);
    strings(d.themes);
    w.WriteInt32(d.usedTheme);
    // From here on Run reads each group only from a certain version: premium from 2, high scores
    // from 3, missions from 4, the name from 7, the licence from 8, volumes from 9, the last two
    // from 10. A field put in between would shift everything after it for files already written.
    w.WriteInt32(d.premium);
    w.WriteInt32(static_cast<int32_t>(d.highscores.size()));
    for (const HighscoreEntry& e : d.highscores) {
        w.WriteString(e.name);
        w.WriteInt32(e.score);
    }
    w.WriteInt32(static_cast<int32_t>(d.missions.size()));
    for (const auto& m : d.missions) {
        // The kind goes first, since the decoder needs it to create the mission object that takes
        // the three numbers.
        w.WriteInt32(static_cast<int32_t>(m->GetMissionType()));
        w.WriteFloat(m->progress);
        w.WriteFloat(m->max);
        w.WriteInt32(m->reward);
    }
    w.WriteString(d.previousName);
    w.WriteBool(d.licenceAccepted);
    w.WriteFloat(d.masterVolume);
    w.WriteFloat(d.musicVolume);
    w.WriteFloat(d.masterSFXVolume);
    w.WriteInt32(d.ftueLevel);
    w.WriteInt32(d.rank);
    return w.TakeBytes();
}

namespace {

using Status = SaveDecodeResult::Status;

struct Decoder {
    BinaryReader r;
    SaveDecodeResult result;

    // Always returns false, so a caller can record the failure and leave in one return statement.
    bool Fail(Status status, std::string reason) {
        result.status = status;
        result.reason = std::move(reason);
        return false;
    }
    bool Truncated() {
        return Fail(Status::Truncated, "it ends before its last field (" +
                                           std::to_string(r.Position()) + " bytes read)");
    }
    // Truncated runs only when the read fails, and its false becomes the result, so the caller
    // just returns.
    bool Int(int32_t& v) { return r.ReadInt32(v) || Truncated(); }
    bool Float(float& v) { return r.ReadFloat(v) || Truncated(); }
    bool Bool(bool& v) { return r.ReadBool(v) || Truncated(); }
    bool String(std::string& v) { return r.ReadString(v) || Truncated(); }
    // A list length: never negative, never more than the game itself can make. Entries are
    // read one by one, so a count the bytes cannot hold simply runs out of them.
    bool Count(int32_t& n, const char* what, int32_t max) {
        if (!Int(n)) return false;
        if (n < 0) return Fail(Status::BadCount, std::string("its ") + what + " count is negative");
        if (n > max)
            return Fail(Status::BadCount, std::string("it holds ") + std::to_string(n) + " " +
                                              what + " entries, more than the game makes (" +
                                              std::to_string(max) + ")");
        return true;
    }
    bool Strings(std::vector<std::string>& list, const char* what) {
        int32_t n = 0;
        if (!Count(n, what, PlayerData::k_MaxOwnedNames)) return false;
        // Emptied only once the count is accepted; the entries read then replace what the target
        // held instead of adding to it.
        list.clear();
        for (int32_t i = 0; i < n; ++i) {
            std::string s;
            if (!String(s)) return false;
            list.push_back(std::move(s));
        }
        return true;
    }

    // Returning true at a version check is a normal end, not a failure. A version 3 file stops
    // after the high scores and leaves the target's missions alone; versions 4, 5 and 6 all stop
    // after the missions.
    bool Run(PlayerData& d) {
        int32_t version = 0;
        if (!Int(version)) return false;
        result.version = version;
        if (!Int(d.coins)) return false;

        int32_t n = 0;
        if (!Count(n, "power-up", static_cast<int32_t>(ConsumableType::MAX_COUNT))) return false;
        // Must come before the loop: an entry the target already had would otherwise be taken for
        // a duplicate in the file.
        d.consumables.Clear();
        for (int32_t i = 0; i < n; ++i) {
            int32_t type = 0, count = 0;
            if (!Int(type) || !Int(count)) return false;
            auto t = static_cast<ConsumableType>(type);
            if (d.consumables.Contains(t))
                return Fail(Status::DuplicateConsumable,
                            "it lists the power-up type " + std::to_string(type) + " twice");
            d.consumables[t] = count;
        }
        if (!Strings(d.characters, "character")) return false;
        if (!Int(d.usedCharacter)) return false;
        if (!Strings(d.characterAccessories, "accessory")) return false;
        if (!Strings(d.themes, "theme")) return false;
        if (!Int(d.usedTheme)) return false;

        if (version < 2) return true;
        if (!Int(d.premium)) return false;

        if (version < 3) return true;
        if (!Count(n, "high-score", PlayerData::k_MaxHighscores)) return false;
        d.highscores.clear();
        for (int32_t i = 0; i < n; ++i) {
            HighscoreEntry e;
            if (!String(e.name) || !Int(e.score)) return false;
            d.highscores.push_back(std::move(e));
        }

        if (version < 4) return true;
        if (!Count(n, "mission", PlayerData::k_MaxMissions)) return false;
        d.missions.clear();
        for (int32_t i = 0; i < n; ++i) {
            int32_t kind = 0;
            if (!Int(kind)) return false;
            auto mission = MissionBase::GetNewMissionFromType(kind);
            if (!mission)
                return Fail(Status::BadMissionKind,
                            "it names the unknown mission kind " + std::to_string(kind));
            // Reads straight from the stream, so one Truncated call covers all three numbers; the
            // mission joins the list only when complete.
            if (!r.ReadFloat(mission->progress) || !r.ReadFloat(mission->max) ||
                !r.ReadInt32(mission->reward))
                return Truncated();
            d.missions.push_back(std::move(mission));
        }

        if (version < 7) return true;
        if (!String(d.previousName)) return false;
        if (version < 8) return true;
        if (!Bool(d.licenceAccepted)) return false;
        if (version < 9) return true;
        if (!Float(d.masterVolume) || !Float(d.musicVolume) || !Float(d.masterSFXVolume))
            return false;
        if (version < 10) return true;
        return Int(d.ftueLevel) && Int(d.rank);
    }
};

}  // namespace

SaveDecodeResult DecodeSave(const uint8_t* bytes, size_t size, PlayerData& into) {
    Decoder dec{BinaryReader(bytes, size), {}};
    // The returned bool can be dropped: a false has passed through Fail, which set the status, and
    // an untouched result says Ok.
    dec.Run(into);
    return dec.result;
}

}  // namespace qmx
