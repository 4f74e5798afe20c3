/*
 * Loads packs end to end into the character and theme catalogs. The tests write a manifest and
 * pack.json files through the PackTest fixture, call AssetPackDatabaseHandler::Load, which only
 * starts the work, and then step frames until the catalogs have settled. They then compare the
 * catalogs' contents with what was logged. The catalogs and the template library are reached
 * through static calls, so files must be in place before Load, and a LogCapture must exist before
 * it to see its messages.
 */
#include <gtest/gtest.h>

#include "PackFixture.h"
#include "character/Character.h"
#include "platform/core/Log.h"
#include "track/AssetPackDatabaseHandler.h"
#include "track/ThemeData.h"

namespace qmx::test {
namespace {

// Keeps the catalog's own order, so comparing the result with a vector checks order and repeats as
// well as membership.
std::vector<std::string> Names(const std::vector<CharacterDatabase::Entry>& d) {
    std::vector<std::string> out;
    for (auto& e : d) out.push_back(e.name);
    return out;
}
std::vector<std::string> Names(const std::vector<ThemeDatabase::Entry>& d) {
    std::vector<std::string> out;
    for (auto& e : d) out.push_back(e.name);
    return out;
}

TEST_F(PackTest, PacksAreSortedByPrefixAndLoadedInManifestOrderOverSeveralFrames) {
    SimpleSegment();
    // Only an exact, case-sensitive prefix with its slash selects a pack. "themes/a-characters/x"
    // has "characters/" further in and still counts as a theme, while "Characters/upper" and the
    // bare "themes" and "characters" belong to neither catalog.
    Manifest(R"({"packs": ["themes/b", "other/c", "characters/z", "themes/a-characters/x",
                           "Characters/upper", "themes", "characters/y", "characters"]})");
    Pack("themes/b", ThemePack("B"));
    Pack("themes/a-characters/x", ThemePack("A"));
    Pack("characters/z", CharacterPack("Zed"));
    Pack("characters/y", CharacterPack("Why"));
    // Were any of these requested, their broken files would be reported.
    Pack("other/c", "{ broken");
    Pack("Characters/upper", "{ broken");
    // These are the files the two bare entries would lead to if the slash were not required.
    Write(Base() / "themes" / "pack.json", "{ broken");
    Write(Base() / "characters" / "pack.json", "{ broken");
    LogCapture log;
    AssetPackDatabaseHandler::Load();
    // Two frames are too few to finish, which shows that Load does not do all the work at once.
    Frames(2);
    EXPECT_FALSE(CharacterDatabase::loaded());
    int frames = LoadAll();
    ASSERT_TRUE(CharacterDatabase::loaded());
    ASSERT_TRUE(ThemeDatabase::loaded());
    EXPECT_GT(frames, 4);  // one pack at a time, each over frames
    // Zed before Why, and B before A below, is the manifest's order; sorting by name would reverse
    // both.
    EXPECT_EQ(Names(CharacterDatabase::dictionary()), (std::vector<std::string>{"Zed", "Why"}));
    EXPECT_EQ(Names(ThemeDatabase::dictionnary()), (std::vector<std::string>{"B", "A"}));
    for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    ASSERT_NE(CharacterDatabase::GetCharacter("Why"), nullptr);
    EXPECT_EQ(CharacterDatabase::GetCharacter("Why")->characterName, "Why");
    EXPECT_NE(CharacterDatabase::GetCharacterTemplate("Why"), nullptr);
    EXPECT_EQ(CharacterDatabase::GetCharacter("Nobody"), nullptr);
    EXPECT_EQ(ThemeDatabase::GetThemeData("Nobody"), nullptr);
    ASSERT_NE(ThemeDatabase::GetThemeData("A"), nullptr);
    // The zone stores its segment by name, so reaching "Seg" through Get shows that the reference
    // was resolved.
    EXPECT_EQ(ThemeDatabase::GetThemeData("A")->zones[0].templateList[0].Get()->Name(), "Seg");

    // A second load (the store opening) changes nothing.
    const ThemeData* before = ThemeDatabase::GetThemeData("A");
    AssetPackDatabaseHandler::Load();
    Frames(20);
    // The same address means the entry was kept rather than rebuilt, so pointers handed out
    // earlier stay good across a repeated Load. The size check below catches entries being added
    // twice.
    EXPECT_EQ(ThemeDatabase::GetThemeData("A"), before);
    EXPECT_EQ(CharacterDatabase::dictionary().size(), 2u);
}

// A lookup before any load returns null instead of failing. The second half shows that loaded()
// means the step has finished, not that something was found: with no character packs the catalog
// is loaded and empty.
TEST_F(PackTest, LookupsBeforeLoadingAndWithNoCharacterPacks) {
    EXPECT_EQ(CharacterDatabase::GetCharacter("Zed"), nullptr);
    EXPECT_EQ(ThemeDatabase::GetThemeData("B"), nullptr);
    EXPECT_FALSE(CharacterDatabase::exists());
    SimpleSegment();
    Manifest(R"({"packs": ["themes/b"]})");
    Pack("themes/b", ThemePack("B"));
    AssetPackDatabaseHandler::Load();
    LoadAll();
    EXPECT_TRUE(CharacterDatabase::loaded());
    EXPECT_TRUE(CharacterDatabase::dictionary().empty());
    EXPECT_TRUE(ThemeDatabase::loaded());
}

// Three ways to lack the asset: no assets at all, a character without a Character component, and
// an asset under another key. These are not faults, so no line of any level may be logged.
TEST_F(PackTest, PacksWithoutTheirAssetAreSkippedSilently) {
    SimpleSegment();
    Manifest(R"({"packs": ["characters/none", "characters/plain", "characters/ok", "themes/empty",
                           "themes/ok"]})");
    Pack("characters/none", R"({"assets": {}})");
    Pack("characters/plain", R"({"assets": {"character": {"name": "NoRecord"}}})");
    Pack("characters/ok", CharacterPack("Ok"));
    Pack("themes/empty", R"({"assets": {"somethingElse": {}}})");
    Pack("themes/ok", ThemePack("T"));
    LogCapture log;
    AssetPackDatabaseHandler::Load();
    LoadAll();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_EQ(Names(CharacterDatabase::dictionary()), std::vector<std::string>{"Ok"});
    EXPECT_EQ(Names(ThemeDatabase::dictionnary()), std::vector<std::string>{"T"});
}

// The first "Same" stays, the second is an error, and the catalog stops there without being marked
// loaded.
TEST_F(PackTest, DuplicateNameStopsThatCatalogOnly) {
    SimpleSegment();
    Manifest(R"({"packs": ["characters/a", "characters/b", "characters/c", "themes/t"]})");
    Pack("characters/a", CharacterPack("Same"));
    Pack("characters/b", CharacterPack("Same"));
    Pack("characters/c", CharacterPack("Later"));
    Pack("themes/t", ThemePack("T"));
    LogCapture log;
    AssetPackDatabaseHandler::Load();
    // A fixed number of frames, because the character catalog never becomes loaded and so cannot
    // signal the end.
    Frames(200);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Same"));
    EXPECT_FALSE(CharacterDatabase::loaded());
    // "Later" is missing too: the duplicate ends the catalog's loading and is not merely skipped.
    EXPECT_EQ(Names(CharacterDatabase::dictionary()), std::vector<std::string>{"Same"});
    // The themes come after the characters; the failed catalog ends its step all the same.
    EXPECT_TRUE(ThemeDatabase::loaded());
}

TEST_F(PackTest, UnreadableManifestLoadsNothing) {
    for (const char* manifest : {"", "{ not json", R"({"packs": 3})"}) {
        // The state is static and outlives a pass of the loop, so all three are reset to keep one
        // manifest's result from showing up in the next.
        AssetPacks::Reset();
        CharacterDatabase::Reset();
        ThemeDatabase::Reset();
        if (*manifest)
            Manifest(manifest);
        else
            std::filesystem::remove(Base() / "manifest.json");
        LogCapture log;
        AssetPackDatabaseHandler::Load();
        Frames(30);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "manifest")) << manifest;
        EXPECT_FALSE(CharacterDatabase::loaded());
        EXPECT_FALSE(ThemeDatabase::loaded());
        // Stricter than loaded() being false: the catalogs were not even created, unlike one that
        // loaded with no entries.
        EXPECT_FALSE(CharacterDatabase::exists());
        EXPECT_FALSE(ThemeDatabase::exists());
    }
}

// The good pack comes last, so it loads only if each of the three faults before it costs just its
// own pack. A duplicate name, by contrast, stops the whole catalog.
TEST_F(PackTest, MalformedPacksNameFileAndFieldAndTheOthersStillLoad) {
    SimpleSegment();
    Manifest(R"({"packs": ["themes/syntax", "themes/field", "themes/missing", "themes/good"]})");
    Pack("themes/syntax", R"({"assets": {"themeData": {"themeName": "X",, }}})");
    Pack("themes/field", R"({"assets": {"themeData": {"themeName": "Y", "cloudNumber": "ten",
                             "zones": [{"length": 10, "templateList": ["Seg"]}]}}})");
    // This pack is well formed; its fault appears only when the segment name is looked up.
    Pack("themes/missing", ThemePack("Z", "NoSuchSegment"));
    Pack("themes/good", ThemePack("Good"));
    LogCapture log;
    AssetPackDatabaseHandler::Load();
    LoadAll();
    // Broken syntax can be pinned only to the file, whereas a value of the wrong kind is also
    // traced to its field.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "themes/syntax/pack.json"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "themes/field/pack.json field 'themeData.cloudNumber'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchSegment"));
    EXPECT_EQ(Names(ThemeDatabase::dictionnary()), std::vector<std::string>{"Good"});
    EXPECT_TRUE(ThemeDatabase::loaded());
}

// SimpleSegment is not called here, so the theme's only segment comes from the pack's own
// templates folder. As an unknown segment name gets a theme refused, finding "Own" shows that the
// pack's templates are registered before its theme is resolved.
TEST_F(PackTest, PackTemplatesBecomeFindableByName) {
    Manifest(R"({"packs": ["themes/own"]})");
    Pack("themes/own", ThemePack("Own", "OwnSegment"));
    Write(Base() / "themes/own/templates/segments/OwnSegment.json",
          R"({"components": [{"type": "TrackSegment", "pathParent": "p"}],
              "children": [{"id": "p", "children": [{}, {"position": [0, 0, 4]}]}]})");
    AssetPackDatabaseHandler::Load();
    LoadAll();
    ASSERT_NE(ThemeDatabase::GetThemeData("Own"), nullptr);
    EXPECT_TRUE(TemplateLibrary::Get().Has("OwnSegment"));
}

}  // namespace
}  // namespace qmx::test

namespace qmx::test {

// A negative price would credit the player who buys the item: such a record is refused with
// an error naming the file and the field, whether the price is the theme's, the character's
// or one of its accessories'.
TEST_F(PackTest, NegativePricesAreRefusedAtLoad) {
    SimpleSegment();
    Manifest(R"({"packs": ["themes/free", "themes/credit", "characters/credit",
                           "characters/hat", "characters/fine"]})");
    Pack("themes/free", ThemePack("Free"));
    Pack("themes/credit", R"({"assets": {"themeData": {"themeName": "Credit", "premiumCost": -5,
                              "zones": [{"length": 10, "templateList": ["Seg"]}]}}})");
    Pack("characters/credit", R"({"assets": {"character": {"name": "C", "components": [
        {"type": "Character", "characterName": "Credit", "cost": -100}]}}})");
    // The bad price sits on a child entity's accessory, yet the whole character is left out, not
    // just the accessory.
    Pack("characters/hat", R"({"assets": {"character": {"name": "H", "components": [
        {"type": "Character", "characterName": "Hat", "accessories": ["hat"]}], "children": [
        {"name": "Hat", "id": "hat", "components": [
            {"type": "CharacterAccessories", "accessoryName": "Cap", "cost": -1}]}]}}})");
    Pack("characters/fine", CharacterPack("Fine"));
    LogCapture log;
    AssetPackDatabaseHandler::Load();
    LoadAll();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "field 'themeData.premiumCost': must be 0 or more, found -5"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'cost': must be 0 or more, found -100"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "must be 0 or more, found -1"));
    // Refused records are absent altogether; a price is not raised to 0 and the record kept.
    EXPECT_EQ(Names(ThemeDatabase::dictionnary()), std::vector<std::string>{"Free"});
    EXPECT_EQ(Names(CharacterDatabase::dictionary()), std::vector<std::string>{"Fine"});
}

// A character no catalog can list (no name, an empty one, one with a NUL or a direction mark,
// a name of the wrong kind) is refused with one error line each, naming its pack and the key;
// the others load.
TEST_F(PackTest, ACharacterWithoutAUsableNameIsOneErrorAndIsLeftOut) {
    const std::pair<const char*, const char*> bad[] = {
        {"characters/none", R"({"type": "Character", "cost": 5})"},
        {"characters/empty", R"({"type": "Character", "characterName": ""})"},
        {"characters/nul", R"({"type": "Character", "characterName": "A\u0000B"})"},
        {"characters/turned", R"({"type": "Character", "characterName": "A\u202eB"})"},
        {"characters/number", R"({"type": "Character", "characterName": 12})"},
    };
    // Left open on purpose: the loop appends each bad pack as a quoted entry, and the list is
    // closed when the manifest is written.
    std::string packs = R"({"packs": ["characters/fine")";
    for (const auto& [pack, component] : bad) {
        packs += std::string(", \"") + pack + "\"";
        Pack(pack, std::string(R"({"assets": {"character": {"name": "C", "components": [)") +
                       component + "]}}}");
    }
    Manifest(packs + "]}");
    Pack("characters/fine", CharacterPack("Fine"));
    LogCapture log;
    AssetPackDatabaseHandler::Load();
    LoadAll();
    for (const auto& [pack, component] : bad) {
        // Counted rather than searched for, so that a second message about the same pack fails the
        // test as well.
        int errors = 0;
        for (const LogCapture::Line& l : log.Lines())
            errors += l.level == LogLevel::Error &&
                      l.text.find(std::string(pack) + "/pack.json") != std::string::npos &&
                      l.text.find("field 'characterName'") != std::string::npos;
        EXPECT_EQ(errors, 1) << pack;
    }
    int allErrors = 0;
    for (const LogCapture::Line& l : log.Lines()) allErrors += l.level == LogLevel::Error;
    // With one matching error already shown for each of the 5 packs, a total of 5 leaves no room
    // for an error about anything else.
    EXPECT_EQ(allErrors, static_cast<int>(std::size(bad))) << "one line per fault";
    EXPECT_EQ(Names(CharacterDatabase::dictionary()), std::vector<std::string>{"Fine"});
}

}  // namespace qmx::test
