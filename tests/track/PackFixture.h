/*
 * Gives each test its own content folder and points the engine's process-wide paths, catalogs and
 * template library at it. SetUp saves the old paths, redirects them and empties the catalogs;
 * TearDown undoes this and deletes the folder. In between, a test writes segments, packs and a
 * manifest with the helpers, starts the catalog loading itself and calls LoadAll to run frames
 * until it is done.
 */
#pragma once
// A throw-away content folder with asset packs, written by the test itself.
#include <filesystem>
#include <fstream>
#include <string>

#include "../platform/core/EngineFixture.h"
#include "character/CharacterDatabase.h"
#include "platform/core/Application.h"
#include "platform/data/AssetPacks.h"
#include "platform/data/Template.h"
#include "profile/PlayerData.h"
#include "track/ConsumableDatabase.h"
#include "track/ThemeDatabase.h"

namespace qmx::test {

class PackTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Process id and test name together keep tests running in parallel processes out of each
        // other's folders.
        root = std::filesystem::temp_directory_path() /
               ("qmx-packs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "templates");
        m_SavedContent = Application::contentPath;
        m_SavedPlatform = Application::platform;
        m_SavedData = Application::persistentDataPath;
        Application::contentPath = root.string();
        Application::persistentDataPath = root.string();
        Application::platform = "Linux";
        // Catalogs and templates are static state, so entries from an earlier test would otherwise
        // still count as loaded.
        AssetPacks::Reset();
        CharacterDatabase::Reset();
        ThemeDatabase::Reset();
        ConsumableDatabase::Reset();
        TemplateLibrary::Get().Clear();
        TemplateLibrary::Get().SetSearchRoot((root / "templates").string());
    }
    void TearDown() override {
        // The engine goes down first, while the catalogs and templates its objects came from are
        // still there.
        EngineTest::TearDown();
        AssetPacks::Reset();
        CharacterDatabase::Reset();
        ThemeDatabase::Reset();
        ConsumableDatabase::Reset();
        TemplateLibrary::Get().Clear();
        Application::contentPath = m_SavedContent;
        Application::platform = m_SavedPlatform;
        Application::persistentDataPath = m_SavedData;
        PlayerData::ResetForTests();  // its saves written into the folder; the next test loads anew
        std::filesystem::remove_all(root);
    }
    // Must match the platform name set in SetUp.
    std::filesystem::path Base() const { return root / "AssetBundles" / "Linux"; }
    void Write(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void Manifest(const std::string& text) { Write(Base() / "manifest.json", text); }
    // The name may hold slashes: "themes/T" becomes themes/T/pack.json under Base().
    void Pack(const std::string& name, const std::string& text) {
        Write(Base() / name / "pack.json", text);
    }
    void GlobalTemplate(const std::string& name, const std::string& text) {
        Write(root / "templates" / (name + ".json"), text);
        // Set again after each write so that the library finds the new file.
        TemplateLibrary::Get().SetSearchRoot((root / "templates").string());
    }
    static std::string CharacterPack(const std::string& name) {
        // The name is pasted in unescaped, so a quote or backslash in it would break the JSON.
        return R"({"assets": {"character": {"name": ")" + name +
               R"(", "components": [{"type": "Character", "characterName": ")" + name + R"("}]}}})";
    }
    // A theme with one zone of one segment template (which must exist).
    static std::string ThemePack(const std::string& name, const std::string& segment = "Seg") {
        return R"({"assets": {"themeData": {"themeName": ")" + name +
               R"(", "zones": [{"length": 100, "templateList": [")" + segment + R"("]}]}}})";
    }
    // The smallest usable segment: a straight path of two points, 10 units apart along z, found
    // through the id "path".
    void SimpleSegment(const std::string& name = "Seg") {
        GlobalTemplate(name, R"({"components": [{"type": "TrackSegment", "pathParent": "path"}],
            "children": [{"name": "Path", "id": "path", "children": [
                {"name": "P0"}, {"name": "P1", "position": [0, 0, 10]}]}]})");
    }
    // Frames until both catalogs report loaded (or the limit).
    int LoadAll(int limit = 200) {
        // Returns the frames used. A result equal to the limit means loading may not have
        // finished, so callers should check that it is lower.
        int n = 0;
        while (n < limit && !(CharacterDatabase::loaded() && ThemeDatabase::loaded())) {
            Frames(1);
            ++n;
        }
        return n;
    }

    std::filesystem::path root;

private:
    // Application's values from before SetUp, put back in TearDown.
    std::string m_SavedContent, m_SavedPlatform, m_SavedData;
};

}  // namespace qmx::test
