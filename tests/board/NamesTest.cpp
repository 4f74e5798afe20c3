// Names and device keys as the board takes them from a request's headers.
#include <gtest/gtest.h>

#include "board/Names.h"

namespace qmx::board {
namespace {

struct NameCase {
    const char* header;
    const char* decoded;  // nullptr: refused
};

TEST(BoardNames, DecodesPrintableNamesOnly) {
    const NameCase cases[] = {
        {"Bob", "Bob"},
        {"Player%200", "Player 0"},
        {"%C3%89lodie", "\xC3\x89lodie"},
        {"%E6%81%90%E7%AB%9C", "\xE6\x81\x90\xE7\xAB\x9C"},                // two CJK characters
        {"abcdefghijklmnop", "abcdefghijklmnop"},                          // 16
        {"%F0%9F%A6%96%F0%9F%A6%95", "\xF0\x9F\xA6\x96\xF0\x9F\xA6\x95"},  // two emoji
        {"abcdefghijklmnopq", nullptr},                                    // 17
        {"", nullptr},
        {"%20", nullptr},
        {"%20Bob", nullptr},
        {"Bob%20", nullptr},
        {"Bo b", nullptr},              // a raw space: it must come encoded
        {"Bob%0A", nullptr},            // line feed
        {"Bob%7F", nullptr},            // DEL
        {"Bob%C2%85", nullptr},         // C1 next line
        {"Bob%E2%80%AEevil", nullptr},  // right-to-left override
        {"Bob%E2%81%A6x", nullptr},     // left-to-right isolate
        {"a%E2%80%8Bb", nullptr},       // zero-width space
        {"%C0%80", nullptr},            // overlong NUL
        {"%ED%A0%80", nullptr},         // a surrogate
        {"%FF", nullptr},
        {"%E6%81", nullptr},  // cut short
        {"Bob%2", nullptr},
        {"Bob%", nullptr},
        {"Bob%zz", nullptr},
        {"Bob\xC3\x89", nullptr},  // raw bytes outside ASCII
    };
    for (const NameCase& c : cases) {
        auto got = DecodeName(c.header);
        if (c.decoded) {
            ASSERT_TRUE(got) << c.header;
            EXPECT_EQ(*got, c.decoded) << c.header;
        } else {
            EXPECT_FALSE(got) << c.header << " -> " << got.value_or("");
        }
    }
}

TEST(BoardNames, DecodedTextIsCheckedAlike) {
    EXPECT_TRUE(IsName("Player 0"));
    EXPECT_TRUE(IsName("100%"));
    EXPECT_FALSE(IsName(" Bob"));
    EXPECT_FALSE(IsName("Bob\n"));
    EXPECT_FALSE(IsName("Bob\xE2\x80\xAE"));
    EXPECT_FALSE(IsName(std::string_view("Bo\0b", 4)));
}

TEST(BoardNames, DeviceKeysAre32LowercaseHex) {
    EXPECT_TRUE(IsDeviceKey("0123456789abcdef0123456789abcdef"));
    for (const char* bad : {"0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                            "0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcdeg",
                            "", "../../../../etc/passwd.........."})
        EXPECT_FALSE(IsDeviceKey(bad)) << bad;
}

}  // namespace
}  // namespace qmx::board
