// A picture is decoded only when its file and its header are within bounds: a few hundred
// bytes of PNG can claim 20000x20000 pixels (1.6 GB once decoded).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace qmx::test {
namespace {
namespace fs = std::filesystem;

// Returns a copy of a PNG whose header claims w by h pixels. The 8-byte signature, the chunk
// length and the chunk type take the first 16 bytes, so width sits at 16 to 19 and height at 20 to
// 23: the input needs at least 24 bytes. Pixel data and checksum stay as they were.
std::string WithSize(std::string png, uint32_t w, uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        // PNG integers are big-endian, so the top byte goes first: 20000 is 0x4E20 and is written
        // 00 00 4E 20.
        png[16 + i] = static_cast<char>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    return png;
}

TEST(TextureLoad, RefusesHugeClaimsAndOddFilesBeforeDecoding) {
    std::ifstream in(QMX_TEST_CONTENT_DIR "/sprites/hero.png", std::ios::binary);
    const std::string hero{std::istreambuf_iterator<char>(in), {}};
    // A picture that could not be read gives an empty string, which WithSize would index out of
    // bounds.
    ASSERT_GT(hero.size(), 24u);
    const fs::path dir = fs::temp_directory_path() / ("qmx-png-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::string bytes;  // empty: a FIFO
        const char* error;  // empty: loads
    };
    // 4097 is one past the limit. 0xffffffff would turn into -1 in a signed 32-bit int and slip
    // under a plain "more than" check, so its message must show the unsigned number.
    const Case cases[] = {
        {"hero", hero, ""},
        {"huge", WithSize(hero, 20000, 20000), "is 20000x20000 pixels, more than 4096 a side"},
        {"wide", WithSize(hero, 4097, 1), "is 4097x1 pixels"},
        {"empty", WithSize(hero, 0, 318), "is 0x318 pixels"},
        {"top", WithSize(hero, 0xffffffffu, 2), "is 4294967295x2 pixels"},
        {"text", "not a picture at all, just words", "no PNG header"},
        {"fifo", "", "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / (std::string(c.name) + ".png");
        // Opening a FIFO to read normally blocks until a writer comes, and none does here: a
        // loader that opened it before checking its type would hang the test.
        if (c.bytes.empty())
            ::mkfifo(p.c_str(), 0644);
        else
            std::ofstream(p, std::ios::binary) << c.bytes;
        LogCapture log;
        TextureId id = Textures::Load(p.string());
        if (*c.error == 0) {
            ASSERT_NE(id, 0u);
            EXPECT_EQ(Textures::Get(id)->width, 319);
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_EQ(id, 0u);
            // With a single line logged, the path and the reason looked for below must both be in
            // that line.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(LogLevel::Error, p.string())) << log.Lines()[0].text;
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << log.Lines()[0].text;
        }
    }
    Textures::Clear();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qmx::test
