#pragma once
// A runner scene built in code over fixture packs: a track manager, a character controller
// with its collider node, a parallax root and a camera. Themes are written as packs and
// loaded through the real catalog loading.
#include "PackFixture.h"
#include "character/CharacterInputController.h"
#include "character/Coin.h"
#include "platform/data/Pooler.h"
#include "platform/render/Camera.h"
#include "profile/PlayerData.h"
#include "track/AssetPackDatabaseHandler.h"
#include "track/RunProfile.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace qmx::test {

class TrackTest : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        PlayerData::ResetForTests();  // the last test's profile would carry its rank over
        PlayerData::Create();         // a new profile in the test's own folder
        GlobalTemplate("Fruit", R"({"layer": 8, "components": [{"type": "Coin"},
            {"type": "SphereCollider", "radius": 0.35, "isTrigger": true}]})");
        GlobalTemplate("Gem",
                       R"({"layer": 8, "components": [{"type": "Coin", "isPremium": true}]})");
        GlobalTemplate("Cloud", R"({"name": "Cloud"})");
    }
    void TearDown() override {
        RunProfile::selectionOverride.reset();
        TrackManager::s_CommandLineSeed.reset();
        Coin::coinPool.reset();
        PlayerData::ResetForTests();
        PackTest::TearDown();
    }

    // A straight segment of the given length along +z, with optional obstacles.
    void StraightSegment(const std::string& name, float length, const std::string& obstacles = "[]",
                         const std::string& positions = "[]", bool coins = true, int points = 2) {
        std::string pts;
        for (int i = 0; i < points; ++i)
            pts += std::string(i ? "," : "") + R"({"position": [0, 0, )" +
                   std::to_string(length * i / (points - 1)) + "]}";
        GlobalTemplate(name, R"({"name": ")" + name + R"(", "components": [{"type": "TrackSegment",
            "pathParent": "path", "hasCoins": )" +
                                 (coins ? "true" : "false") + R"(, "possibleObstacles": )" +
                                 obstacles + R"(, "obstaclePositions": )" + positions + R"(}],
            "children": [{"name": "Path", "id": "path", "children": [)" +
                                 pts + "]}]}");
    }
    // A theme pack "themes/NAME" whose zones are (length, [templates]).
    void Theme(const std::string& name, const std::string& zones, const std::string& extra = "") {
        Pack("themes/" + name,
             R"({"assets": {"themeData": {"themeName": ")" + name + R"(", "zones": )" + zones +
                 R"(, "collectibleTemplates": ["Fruit"], "premiumCollectible": "Gem",
              "cloudTemplates": ["Cloud"])" +
                 extra + "}}}");
    }
    // Writes the manifest for the themes, loads the catalogs and builds the scene.
    void Load(const std::vector<std::string>& themes) {
        std::string list = R"("characters/hero")";
        for (auto& t : themes) list += R"(, "themes/)" + t + "\"";
        Manifest(R"({"packs": [)" + list + "]}");
        Pack("characters/hero", CharacterPack("Hero"));
        AssetPackDatabaseHandler::Load();
        ASSERT_LT(LoadAll(), 200);
        BuildScene();
    }
    // What the collider node carries besides its CharacterCollider (which takes them at once).
    virtual void AddColliderParts(Entity&) {}
    void BuildScene() {
        Entity* runner = scene->CreateEntity("Runner");
        controller = runner->AddComponent<CharacterInputController>();
        Entity* col = scene->CreateEntity("Collider", runner);
        AddColliderParts(*col);
        controller->characterCollider = col->AddComponent<CharacterCollider>();
        controller->characterCollider->controller = controller;
        parallax = scene->CreateEntity("Parallax");
        Entity* cam = scene->CreateEntity("Main Camera");
        cam->tag = "MainCamera";
        cam->SetPosition({0, 2.5f, -3});
        cam->AddComponent<Camera>();
        Entity* te = scene->CreateEntity("Track");
        te->SetActive(false);
        track = te->AddComponent<TrackManager>();
        track->characterController = controller;
        track->parallaxRoot = parallax;
    }
    void Begin(const std::string& theme, int seed = 1) {
        RunProfile::selectionOverride = RunSelection{"Hero", -1, theme};
        track->SetTrackSeed(seed);
        track->Begin();
    }
    // Frames until the countdown is over (the track moves on the next frame).
    int Countdown() {
        int n = 0;
        while (!track->isMoving() && n < 500) {
            Frames(1);
            ++n;
        }
        return n;
    }
    static std::string NameOf(const TrackSegment* s) { return s->GetEntity()->name; }

    TrackManager* track = nullptr;
    CharacterInputController* controller = nullptr;
    Entity* parallax = nullptr;
};

}  // namespace qmx::test
