// The log and analytics files across starts of the app: a start appends; a file that earlier
// starts grew past a megabyte moves to "<name>.1" (replacing the older one) and the start
// writes a fresh file, so the current start's lines are always whole in the current file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/app/App.h"
#include "platform/core/FileRotation.h"

namespace qmx::test {
namespace {

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(FileRotation, RotatesOnlyFilesAtTheLimit) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "qmx-rotate-unit";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string file = (dir / "f.log").string();
    EXPECT_FALSE(RotateIfLarge(file, 10));  // missing
    Write(file, "123456789");
    EXPECT_FALSE(RotateIfLarge(file, 10));  // one byte short
    EXPECT_EQ(Read(file), "123456789");
    Write(file + ".1", "older");
    Write(file, "1234567890");
    EXPECT_TRUE(RotateIfLarge(file, 10));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Read(file + ".1"), "1234567890");  // the older one is replaced
    std::filesystem::remove_all(dir);
}

TEST(FileRotation, EachStartKeepsItsLinesAndTheFilesStayBounded) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "qmx-rotate-app";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    AppOptions o;
    o.headless = true;
    o.frames = 2;
    o.scene = "Showcase";
    o.contentDir = QMX_TEST_CONTENT_DIR;
    o.dataDir = dir.string();
    auto start = [&o] { EXPECT_EQ(App::Run(o), 0); };
    const std::string loaded = "Scene loaded: Showcase";

    // Two small starts append to one file.
    start();
    start();
    EXPECT_EQ(Count(Read(dir / "qmx.log"), loaded), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir / "qmx.log.1"));

    // Grown past the limit by earlier starts: the next start moves it aside, whole.
    const std::string big(k_RotateAtBytes, 'o');
    Write(dir / "qmx.log", big);
    Write(dir / "qmx.log.1", "the oldest start\n");
    Write(dir / "analytics.jsonl", big);
    start();
    EXPECT_EQ(Read(dir / "qmx.log.1"), big);
    EXPECT_EQ(Read(dir / "analytics.jsonl.1"), big);
    std::string current = Read(dir / "qmx.log");
    EXPECT_EQ(Count(current, loaded), 1u);
    EXPECT_LT(current.size(), big.size());
    std::error_code ec;
    EXPECT_LT(std::filesystem::file_size(dir / "analytics.jsonl", ec), big.size());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qmx::test
