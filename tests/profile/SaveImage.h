/*
 * Holds one profile as plain values and turns it into the bytes of a save file. A test sets the
 * fields it cares about and calls Encode, which appends them to a single buffer in a fixed order.
 * The version decides how many of the later fields are written. No value is checked, so a test can
 * also build a file whose used index lies outside its list.
 */
#pragma once
// An independent description of "save.bin" for the tests: plain values and an encoder written
// from the file table alone (it shares no code with the game's writer or reader).
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qmx::test {

struct SaveImage {
    struct Mission {
        int32_t kind;
        float progress, max;
        int32_t reward;
    };
    // Below 2 the fields stop after usedTheme; above 10 the layout is the same as for 10.
    int32_t version = 10;
    int32_t coins = 0;
    std::vector<std::pair<int32_t, int32_t>> consumables;
    std::vector<std::string> characters{"Redmond"};
    int32_t usedCharacter = 0;
    std::vector<std::string> accessories;
    std::vector<std::string> themes{"Day"};
    int32_t usedTheme = 0;
    int32_t premium = 0;
    std::vector<std::pair<std::string, int32_t>> highscores;
    std::vector<Mission> missions;
    std::string previousName = "Redmond";
    bool licenceAccepted = false;
    float volumes[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    int32_t ftueLevel = 0;
    int32_t rank = 0;
    // Written as is after the last field at any version, to make a file longer than its fields
    // need.
    std::vector<uint8_t> trailing;

    // Fields after the version follow the version's own table, as an old writer would.
    std::vector<uint8_t> Encode() const {
        std::vector<uint8_t> b;
        // Low byte first whatever the host's own order: -2 goes out as FE FF FF FF.
        auto i32 = [&b](int32_t v) {
            uint32_t u = std::bit_cast<uint32_t>(v);
            b.push_back(u & 0xFF);
            b.push_back((u >> 8) & 0xFF);
            b.push_back((u >> 16) & 0xFF);
            b.push_back((u >> 24) & 0xFF);
        };
        auto f32 = [&i32](float f) { i32(std::bit_cast<int32_t>(f)); };
        auto str = [&b](const std::string& s) {
            uint64_t n = s.size();
            // The length goes out seven bits at a time, lowest first, with 128 added to each byte
            // that has another after it. A length of 300 gives 172 (44 + 128), then 2. The test
            // comes after the body so that an empty string still writes its single 0 byte.
            do {
                uint8_t low = n % 128;
                n /= 128;
                b.push_back(n ? (low + 128) : low);
            } while (n);
            for (char c : s) b.push_back(static_cast<uint8_t>(c));
        };
        auto list = [&](const std::vector<std::string>& l) {
            i32(static_cast<int32_t>(l.size()));
            for (auto& s : l) str(s);
        };
        i32(version);
        i32(coins);
        i32(static_cast<int32_t>(consumables.size()));
        for (auto& [t, c] : consumables) {
            i32(t);
            i32(c);
        }
        list(characters);
        i32(usedCharacter);
        list(accessories);
        list(themes);
        i32(usedTheme);
        // The steps add up: a version 3 file has premium and highscores but no missions. Versions
        // 5 and 6 add nothing here, so their layout is that of 4.
        if (version >= 2) i32(premium);
        if (version >= 3) {
            i32(static_cast<int32_t>(highscores.size()));
            for (auto& [n, s] : highscores) {
                str(n);
                i32(s);
            }
        }
        if (version >= 4) {
            i32(static_cast<int32_t>(missions.size()));
            for (auto& m : missions) {
                i32(m.kind);
                f32(m.progress);
                f32(m.max);
                i32(m.reward);
            }
        }
        if (version >= 7) str(previousName);
        if (version >= 8) b.push_back(licenceAccepted ? 1 : 0);
        if (version >= 9)
            for (float v : volumes) f32(v);
        if (version >= 10) {
            i32(ftueLevel);
            i32(rank);
        }
        b.insert(b.end(), trailing.begin(), trailing.end());
        return b;
    }
};

}  // namespace qmx::test
