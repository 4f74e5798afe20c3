// Power-ups on a real run: the run screen ticks them (icons with time bars), the runner picks
// them up on the track or uses the one held in reserve, and the catalog is loaded by the game
// manager and read by the track.
#include <functional>

#include "RunnerFixture.h"
#include "character/CoinMagnet.h"
#include "character/ExtraLife.h"
#include "character/Invincibility.h"
#include "character/Score2Multiplier.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/PowerupIcon.h"
#include "platform/input/VirtualPad.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "track/ConsumableDatabase.h"

namespace qmx::test {
namespace {

// A looped power-up sound long enough that its playing time tells a restart apart.
AudioClipPtr LongClip(const char* name) {
    // Holds 2 * frequency samples, two seconds for one channel. The sound test plays each clip for
    // about a second at most before it is replaced, so the clip does not wrap and a small time can
    // only mean a fresh start.
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<size_t>(2.0f * c->frequency), 1000);
    return c;
}

// SetUp registers the templates, Build assembles the scene and starts the run, and each test then
// hands copies to UseConsumable and steps the run. Thirty steps make about one second, so 15 steps
// put timeActive near 0.5.
class PowerupTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        // Registers a template that holds one power-up and a trigger sphere. The sphere is what
        // the runner touches when the power-up lies on the track; copies given straight to
        // UseConsumable do not need it.
        auto powerup = [this](const char* name, const char* kind, float duration,
                              const char* icon) {
            GlobalTemplate(name, std::string(R"({"layer": 10, "components": [{"type": ")") + kind +
                                     R"(", "duration": )" + std::to_string(duration) +
                                     R"(, "icon": ")" + icon + R"("},
                {"type": "SphereCollider", "center": [0, 0.6, 0], "radius": 0.4, "isTrigger": true}]})");
        };
        // The durations differ on purpose for the tests that run two kinds together: the shield
        // ends at 1 s while the doubler still has 2 s left. Changing them shifts the step counts
        // below.
        powerup("Magnet", "CoinMagnet", 2, "shape:magnet");
        powerup("Doubler", "Score2Multiplier", 3, "shape:x2");
        powerup("Shield", "Invincibility", 1, "shape:shield");
        powerup("Life", "ExtraLife", 1, "shape:heart");
        // The ids "img" and "bar" tie the icon and slider fields of PowerupIcon to the two
        // children, so they must match.
        GlobalTemplate("Icon", R"({"components": [{"type": "RectTransform", "sizeDelta": [80, 100]},
            {"type": "PowerupIcon", "icon": "img", "slider": "bar"}], "children": [
            {"name": "Img", "id": "img", "components": [{"type": "Image"}]},
            {"name": "Bar", "id": "bar", "components": [{"type": "Slider", "value": 1}]}]})");
    }

    // The run screen (with its power-up zone and reserve button) over a straight track, the
    // game manager with the catalog beside it, and the run counted down.
    void Build() {
        StraightSegment("Long", 400, "[]", "[]", false);
        Theme("T", R"([{"length": 100000, "templateList": ["Long"]}])");
        Load({"T"});
        RunProfile::selectionOverride = RunSelection{"Hero", -1, "T"};
        // Kept from playing on its own, so that Count("use") counts power-up uses and nothing
        // else.
        controller->GetEntity()->AddComponent<AudioSource>()->playOnAwake = false;
        controller->powerUpUseSound = TestClip("use");
        // The looped power-up sound has a source of its own, apart from the one-off use sound. One
        // source means one loop at a time: the newest power-up takes it over.
        Entity* src = engine->CreateEntity("PowerupSource", controller->GetEntity());
        source = src->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->loop = true;
        controller->powerupSource = source;

        game = engine->CreateEntity("Game")->AddComponent<GameState>();
        game->trackManager = track;
        game->powerupIconTemplate.name = "Icon";
        game->powerupIconTemplate.tmpl = TemplateLibrary::Get().Find("Icon");
        Entity* hud = engine->CreateEntity("Hud");
        Entity* lives = engine->CreateEntity("Lives", hud);
        for (int i = 0; i < 3; ++i) engine->CreateEntity("Heart", lives)->AddComponent<UIImage>();
        for (const char* counter : {"Score", "Distance", "Coins", "Premium", "Multiplier"})
            engine->CreateEntity(counter, hud)->AddComponent<Text>();
        engine->CreateEntity("Countdown", hud)->AddComponent<Text>();
        engine->CreateEntity("Pause", hud)->AddComponent<Button>();
        zone = engine->CreateEntity("Powerups", hud);
        use = engine->CreateEntity("UsePowerup", hud);
        useButton = use->AddComponent<Button>();
        reserveIcon = engine->CreateEntity("Icon", use)->AddComponent<UIImage>();
        // Only the root is handed over, yet icons are expected under zone and the held power-up's
        // picture on reserveIcon. The names and nesting of the children above therefore matter.
        game->hud.root = hud;

        Entity* e = engine->CreateEntity("GameManager");
        // Inactive while the states and the catalog are filled in, so that nothing starts on a
        // half-built manager. SetActive(true) below starts it with everything in place, and the
        // frame after that brings up the game state.
        e->SetActive(false);
        gm = e->AddComponent<GameManager>();
        gm->states = {Ref<AState>(game)};
        db = e->AddComponent<ConsumableDatabase>();
        for (const char* name : {"Magnet", "Doubler", "Shield", "Life"})
            db->consumbales.push_back({name, TemplateLibrary::Get().Find(name)});
        db->trackManager = track;
        e->SetActive(true);
        Frames(1);
        ASSERT_EQ(gm->topState(), game);
        AddAnimator(*controller->character);
        // The track does not move until the countdown is over, so tests begin with a run already
        // under way.
        Countdown();
        ASSERT_TRUE(track->isMoving());
    }
    // A copy of a power-up template, away from the track.
    template <class T = Consumable>
    T* Copy(const char* name) {
        Entity* e =
            scene->Instantiate(*TemplateLibrary::Get().Find(name), {50, 0, 0}, {1, 0, 0, 0});
        // Gives null when the template's power-up is not a T, so a test must ask for the type its
        // template holds.
        return dynamic_cast<T*>(e->GetComponent<Consumable>());
    }
    // Plain pointers in the controller's own order, so a test can compare the whole list at once
    // and catch an extra entry as well as a missing one.
    std::vector<Consumable*> Active() const {
        std::vector<Consumable*> out;
        for (const auto& r : controller->consumables()) out.push_back(r.Get());
        return out;
    }
    PowerupIcon* IconOf(const Consumable* c) const {
        // Skips icons that are already destroyed and matches by identity, not by kind, so an icon
        // left over from another copy of the same power-up is not taken for this one.
        for (const auto& r : game->powerupIcons())
            if (r.Get() && r->linkedConsumable.Get() == c) return r.Get();
        return nullptr;
    }

    // These are all null until Build has run.
    GameManager* gm = nullptr;
    GameState* game = nullptr;
    ConsumableDatabase* db = nullptr;
    AudioSource* source = nullptr;
    Entity* zone = nullptr;
    // The entity of the reserve button, active only while the runner holds a power-up in reserve.
    Entity* use = nullptr;
    Button* useButton = nullptr;
    UIImage* reserveIcon = nullptr;
};

TEST_F(PowerupTest, ASecondMagnetRestartsTheFirstAndKeepsOneIcon) {
    Build();
    CoinMagnet* first = Copy<CoinMagnet>("Magnet");
    controller->UseConsumable(first);
    EXPECT_EQ(first->GetEntity()->Parent(), controller->GetEntity());
    EXPECT_FALSE(first->GetEntity()->ActiveSelf()) << "it only carries the behaviour";
    Step(15);
    // The tolerance is a little over one step of 1/30 s.
    EXPECT_NEAR(first->timeActive(), 0.5f, 0.04f);
    ASSERT_TRUE(IconOf(first));

    CoinMagnet* second = Copy<CoinMagnet>("Magnet");
    // A Ref reads null once its entity is destroyed. The second copy does not survive its use, so
    // its plain pointer must not be followed afterwards.
    Ref<Entity> secondEntity = second->GetEntity();
    controller->UseConsumable(second);
    // The restart happens inside UseConsumable, before any step has run.
    EXPECT_EQ(first->timeActive(), 0.0f);
    Step(1);
    EXPECT_EQ(Count("use"), 2) << "the use sound plays for the second one too";
    EXPECT_FALSE(secondEntity.Get()) << "the second copy is destroyed";
    EXPECT_EQ(Active(), std::vector<Consumable*>{first});
    EXPECT_EQ(zone->ChildCount(), 1u);
    EXPECT_EQ(game->powerupIcons().size(), 1u);
    // 2 s from the restart, not from the first pick-up.
    Step(50);
    // 51 steps since the restart are about 1.7 s of the magnet's 2 s. Counted from the first
    // pick-up it would be 66 steps, or 2.2 s, and the magnet would be gone.
    EXPECT_TRUE(first->active());
    // 63 steps, about 2.1 s, so the restarted time has run out too.
    Step(12);
    EXPECT_TRUE(Active().empty());
}

TEST_F(PowerupTest, ExtraLifeAddsALifeBelowThreeAndFruitOtherwise) {
    Build();
    struct Case {
        int lives, wantLives, wantCoins;
    };
    // Below three lives a life is added and no coins. From three on the lives stay as they are and
    // 10 coins come instead; the case of 4 shows that a higher count is not cut back to 3.
    for (Case c : {Case{1, 2, 0}, Case{2, 3, 0}, Case{3, 3, 10}, Case{4, 4, 10}}) {
        controller->SetCurrentLife(c.lives);
        // Starting from zero makes wantCoins the exact gain of this one use.
        controller->SetCoins(0);
        controller->UseConsumable(Copy("Life"));
        EXPECT_EQ(controller->currentLife(), c.wantLives) << "at " << c.lives << " lives";
        EXPECT_EQ(controller->coins(), c.wantCoins) << "at " << c.lives << " lives";
        controller->CleanConsumable();  // the next one is a fresh start, not a restart
        Step(1);
    }
}

TEST_F(PowerupTest, DoublersDoNotStackAndRunBesideInvincibility) {
    Build();
    Step(1);
    // Taken from the track instead of assumed to be 1, so the checks below hold for whatever
    // multiplier the run starts with.
    const int base = track->multiplier();
    controller->UseConsumable(Copy("Doubler"));
    controller->UseConsumable(Copy("Doubler"));
    Step(1);
    // The second doubler restarts the first and adds no modifier of its own, so the result is
    // twice the base and not four times.
    EXPECT_EQ(track->MultiplierModifierCount(), 1u);
    EXPECT_EQ(track->multiplier(), base * 2);

    Consumable* shield = Copy("Shield");
    controller->UseConsumable(shield);
    Step(1);
    EXPECT_EQ(Active().size(), 2u);
    EXPECT_TRUE(collider()->IsInvincible());
    EXPECT_EQ(game->powerupIcons().size(), 2u);
    // The shield lasts 1 s, the doubler 3 s.
    Step(30);
    // 31 steps after its use the shield is past its 1 s, while the doubler has run for 32 steps,
    // about 1.07 s of 3.
    EXPECT_EQ(Active().size(), 1u);
    EXPECT_FALSE(collider()->IsInvincible());
    EXPECT_EQ(track->multiplier(), base * 2);
    // Brings the doubler to 92 steps, just over 3 s. Its modifier has to go with it, or the score
    // would stay doubled for the rest of the run.
    Step(60);
    EXPECT_TRUE(Active().empty());
    EXPECT_EQ(track->MultiplierModifierCount(), 0u);
    EXPECT_EQ(track->multiplier(), base);
}

TEST_F(PowerupTest, WhenOneSoundEndsTheOtherStartsAgain) {
    Build();
    Consumable* doubler = Copy("Doubler");  // 3 s
    doubler->activatedSound = LongClip("hum");
    Consumable* shield = Copy("Shield");  // 1 s
    shield->activatedSound = LongClip("shimmer");
    controller->UseConsumable(doubler);
    Step(10);
    // Ten steps are about 0.33 s. The hum must be well past its start here, or the later check
    // that it begins again would prove nothing.
    EXPECT_GT(source->time(), 0.2f);
    controller->UseConsumable(shield);
    // The newer power-up takes over the source at once, without a step in between.
    EXPECT_EQ(source->clip, shield->activatedSound);
    Step(10);
    EXPECT_GT(source->time(), 0.2f);
    // With the ten before, 31 steps: the shield has just ended and the doubler, at 41 steps, goes
    // on.
    Step(21);
    ASSERT_EQ(Active(), std::vector<Consumable*>{doubler});
    EXPECT_EQ(source->clip, doubler->activatedSound);
    EXPECT_TRUE(source->isPlaying());
    // A hum that resumed where it was cut off would read about 0.33 s or more. Less than 0.05 s,
    // about a step and a half, means it was started again.
    EXPECT_LT(source->time(), 0.05f) << "from its beginning";
    EXPECT_EQ(Count("hum"), 2);

    // Ending everything at once (the run is lost) leaves the source silent.
    Consumable* again = Copy("Shield");
    again->activatedSound = TestClip("shimmer2");
    controller->UseConsumable(again);
    // The doubler is still active here, so clearing the list one by one must not hand the source
    // back to the hum.
    controller->CleanConsumable();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Active().empty());
}

TEST_F(PowerupTest, TheMagnetPullsFruitOnceAndNeverPremium) {
    Build();
    Entity* n = node();
    const glm::vec3 at = n->Position();
    const Template& fruit = *TemplateLibrary::Get().Find("Fruit");
    const Template& gem = *TemplateLibrary::Get().Find("Gem");
    Entity* left = scene->Instantiate(fruit, at + glm::vec3(-6, 0, 0), {1, 0, 0, 0});
    Entity* right = scene->Instantiate(fruit, at + glm::vec3(6, 0, 0), {1, 0, 0, 0});
    Entity* jewel = scene->Instantiate(gem, at + glm::vec3(4, 0, 0), {1, 0, 0, 0});
    // Gives the gem a trigger, so that it is left alone for being premium and not for lack of a
    // collider.
    jewel->AddComponent<SphereCollider>()->isTrigger = true;
    Ref<Entity> jewelRef = jewel;
    // Far along the track: outside the catch box.
    Entity* ahead = scene->Instantiate(fruit, at + glm::vec3(0, 0, 30), {1, 0, 0, 0});
    // The fruit gained is measured against this count, as the run may already have collected some.
    const int coins = controller->coins();

    controller->UseConsumable(Copy("Magnet"));
    Step(1);
    std::vector<Entity*> pulled;
    for (const auto& r : collider()->magnetCoins) pulled.push_back(r.Get());
    // The order in which the magnet finds fruit is not part of the rule, so both lists are sorted
    // by address before they are compared.
    std::sort(pulled.begin(), pulled.end());
    std::vector<Entity*> want{left, right};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(pulled, want);
    EXPECT_EQ(left->Parent(), controller->GetEntity()) << "off the track";
    // Both fruits are still on their way, so this second search could meet them again; the size
    // must stay at 2.
    Step(1);
    EXPECT_EQ(collider()->magnetCoins.size(), 2u) << "never listed twice";

    // 32 steps since the magnet's use, about 1.07 s of its 2 s, so the fruit has to arrive while
    // the magnet is still running.
    Step(30);
    EXPECT_EQ(controller->coins(), coins + 2);
    EXPECT_TRUE(collider()->magnetCoins.empty());
    EXPECT_EQ(controller->premium(), 0);
    // Collected fruit is switched off and not destroyed, so the plain pointer can still be read.
    EXPECT_FALSE(left->ActiveSelf()) << "back in the pool";
    // The Ref is tested first, so the gem itself is not read if it has been destroyed.
    EXPECT_TRUE(jewelRef.Get() && jewel->ActiveSelf()) << "premium is never pulled";
    EXPECT_NE(ahead->Parent(), controller->GetEntity());
}

TEST_F(PowerupTest, FruitStillOnItsWayWhenTheRunEndsIsNotCountedLater) {
    Build();
    // At 15 units, more than twice as far as in the test above, the fruit is still in flight after
    // two steps. The assert below makes sure of that before the run is ended.
    Entity* far = scene->Instantiate(*TemplateLibrary::Get().Find("Fruit"),
                                     node()->Position() + glm::vec3(15, 0, 0), {1, 0, 0, 0});
    Ref<Entity> farRef = far;
    controller->UseConsumable(Copy("Magnet"));
    Step(2);
    ASSERT_EQ(collider()->magnetCoins.size(), 1u);
    track->End();
    Frames(1);
    EXPECT_TRUE(collider()->magnetCoins.empty());
    // Pulled fruit hangs under the controller and no longer under the track, so the end of the run
    // has to destroy it and empty the list; otherwise it could arrive in a later run.
    EXPECT_FALSE(farRef.Get());
}

TEST_F(PowerupTest, RunningIntoAPowerupActivatesItAndItsIconEmpties) {
    Build();
    // In the runner's lane, a few units ahead on the track.
    TrackSegment* seg = track->currentSegment();
    Entity* pickup = scene->Instantiate(*TemplateLibrary::Get().Find("Doubler"),
                                        node()->Position() + glm::vec3(0, 0, 3), {1, 0, 0, 0});
    // Placed under the segment like something that belongs to the track. Contact must then move it
    // under the controller, as the check on Parent() below asks.
    pickup->SetParent(seg->GetEntity(), true);
    Consumable* c = pickup->GetComponent<Consumable>();
    int frames = 0;
    // The cap of 60 steps stops the loop if the runner never meets the power-up, and the assert
    // after it reports the empty list.
    while (Active().empty() && frames < 60) {
        Step(1);
        ++frames;
    }
    // The object on the track is itself the active one; no copy is made of it.
    ASSERT_EQ(Active(), std::vector<Consumable*>{c});
    EXPECT_EQ(Count("use"), 1);
    EXPECT_EQ(pickup->Parent(), controller->GetEntity()) << "it no longer travels with the track";
    // The pick-up shows in the controller's list first. The run screen is given one more step to
    // make the icon, and the icon another one to fill in its picture.
    Step(1);
    PowerupIcon* icon = IconOf(c);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->GetEntity()->Parent(), zone);
    Step(1);
    EXPECT_EQ(icon->icon->sprite, "shape:x2");
    // With the two steps above this makes 45, so the bar stands at 1 - 1.5 / 3 = 0.5.
    Step(43);  // 1.5 s of the 3 s
    // Ties the bar to the power-up's own clock; the looser check that follows ties it to real
    // time, so a clock that stood still would not pass.
    EXPECT_NEAR(icon->slider->value, 1.0f - c->timeActive() / 3.0f, 1e-5f);
    EXPECT_NEAR(icon->slider->value, 0.5f, 0.03f);

    Ref<Entity> iconEntity = icon->GetEntity();
    Ref<Entity> powerupEntity = pickup;
    // The step count carries on from the pick-up loop, which used 60 at most. At least 140 steps
    // are left for the 45 or so that the doubler still needs.
    while (!Active().empty() && frames < 200) {
        Step(1);
        ++frames;
    }
    // Checked without another step: the icon may not outlive its power-up even by a frame.
    EXPECT_FALSE(iconEntity.Get()) << "the icon goes in the same frame";
    EXPECT_FALSE(powerupEntity.Get());
    EXPECT_TRUE(game->powerupIcons().empty());
}

TEST_F(PowerupTest, TheReserveShowsOnItsButtonAndIsUsedFromIt) {
    Build();
    EXPECT_FALSE(use->ActiveSelf()) << "nothing held";
    Consumable* held = Copy("Shield");
    // A power-up in reserve is inactive until it is used.
    held->GetEntity()->SetActive(false);
    controller->inventory = held;
    // The inventory is set directly, so the screen needs a step before it shows the button and its
    // picture.
    Step(1);
    EXPECT_TRUE(use->ActiveSelf());
    EXPECT_EQ(reserveIcon->sprite, "shape:shield");
    useButton->Click();
    // The click uses the power-up at once, while the button itself disappears only with the next
    // step.
    EXPECT_FALSE(controller->inventory.Get());
    EXPECT_EQ(Active(), std::vector<Consumable*>{held});
    Step(1);
    EXPECT_FALSE(use->ActiveSelf());
    EXPECT_TRUE(collider()->IsInvincible());
}

// The reserve by its key (E) and by the pad's right shoulder, as by its button.
TEST_F(PowerupTest, TheReserveIsUsedByItsKeyAndByThePadsShoulder) {
    Build();
    VirtualPad& pad = input.VirtualGamepad();
    pad.Connect(true);
    struct Case {
        const char* what;
        std::function<void()> press;
    } cases[] = {
        {"E", [&] { input.Queue().KeyDown(Key::E); }},
        {"right bumper", [&] { pad.Press(PadButton::RightBumper); }},
    };
    for (const Case& c : cases) {
        Consumable* held = Copy("Magnet");
        held->GetEntity()->SetActive(false);
        controller->inventory = held;
        Step(1);
        ASSERT_TRUE(use->ActiveSelf()) << c.what;
        // Another button of the pad does not use it.
        pad.Press(PadButton::LeftBumper);
        Step(1);
        EXPECT_EQ(controller->inventory.Get(), held) << c.what;
        c.press();
        Step(1);
        // Queued in both cases, though only the first one pressed E. The step at the end of the
        // loop takes it in, so the key is up again before the pad's turn.
        input.Queue().KeyUp(Key::E);
        EXPECT_FALSE(controller->inventory.Get()) << c.what;
        EXPECT_EQ(Active(), std::vector<Consumable*>{held}) << c.what;
        // Without this the second Magnet would only restart the first, and Active() would list the
        // old copy instead of the one held.
        controller->CleanConsumable();
        Step(1);
    }
}

TEST_F(PowerupTest, AnUnusedReserveGoesBackToTheStock) {
    Build();
    PlayerData& p = PlayerData::Get();
    // Starts from an empty stock, so that the 2 magnets become exactly 3 and extra lives are not
    // listed at all.
    p.consumables.Clear();
    p.consumables[ConsumableType::COIN_MAG] = 2;
    Consumable* held = Copy("Magnet");
    Ref<Entity> heldEntity = held->GetEntity();
    controller->inventory = held;
    // Leaves one power-up active and one in reserve, because the end of the run treats them
    // differently: the active one is lost, the reserve is returned.
    controller->UseConsumable(Copy("Doubler"));
    track->End();
    Frames(1);
    EXPECT_EQ(p.consumables.Count(ConsumableType::COIN_MAG), 3);
    EXPECT_FALSE(controller->inventory.Get());
    EXPECT_FALSE(heldEntity.Get());
    EXPECT_TRUE(Active().empty()) << "the run's end cleans the active ones";
    EXPECT_EQ(track->MultiplierModifierCount(), 0u);

    // A type the stock no longer lists comes back with a count of 1.
    controller->inventory = Copy("Life");
    // Called directly, as the run is already over and will not return this one by itself.
    RunProfile::ReturnUnusedPowerup(controller);
    EXPECT_EQ(p.consumables.Count(ConsumableType::EXTRALIFE), 1);
}

TEST_F(PowerupTest, TheLastLifeEndsEveryPowerup) {
    Build();
    controller->UseConsumable(Copy("Doubler"));
    controller->UseConsumable(Copy("Magnet"));
    Step(2);
    // Only three steps pass in this test, far less than the 2 s and 3 s the two power-ups last, so
    // an empty list can only come from the end of the run.
    controller->SetCurrentLife(0);
    Step(1);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(Active().empty());
    EXPECT_EQ(track->MultiplierModifierCount(), 0u);
}

TEST_F(PowerupTest, TheGameManagerLoadsTheCatalogOnceAndTheTrackPlacesFromIt) {
    Build();
    // Build sets only db->trackManager; the link back from the track is made by the catalog
    // itself.
    EXPECT_EQ(track->consumableDatabase, db);
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(ConsumableType::COIN_MAG),
              TemplateLibrary::Get().Find("Magnet"));
    // A type without a template gives null, so callers have to check the result.
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(ConsumableType::NONE), nullptr);
    EXPECT_EQ(db->PowerupCount(), 4);
    EXPECT_TRUE(db->CanBeSpawned(0));

    // A second catalog loaded later does not replace the map.
    GlobalTemplate("OtherMagnet", R"({"layer": 10, "components": [{"type": "CoinMagnet",
        "duration": 9, "canBeSpawned": false}]})");
    ConsumableDatabase* other = engine->CreateEntity("Other")->AddComponent<ConsumableDatabase>();
    other->consumbales.push_back({"OtherMagnet", TemplateLibrary::Get().Find("OtherMagnet")});
    // Loaded by hand, and with no trackManager set.
    other->Load();
    EXPECT_EQ(ConsumableDatabase::GetConsumbale(ConsumableType::COIN_MAG),
              TemplateLibrary::Get().Find("Magnet"));
    // The index refers to the catalog's own list, so each catalog answers for its own entries. The
    // map from type to template is shared, and there the first Magnet stays.
    EXPECT_FALSE(other->CanBeSpawned(0));
    EXPECT_EQ(ConsumableDatabase::GetConsumablePrototype(ConsumableType::EXTRALIFE)->GetPrice(),
              750);
}

// Uses no fixture: the four kinds are made without an entity or an engine, so their type, name and
// prices may not depend on either.
TEST(PowerupKinds, NamesAndPrices) {
    struct Case {
        // The unique_ptr makes a Case impossible to copy, hence the loop by reference.
        std::unique_ptr<Consumable> c;
        ConsumableType type;
        const char* name;
        int price, premium;
    };
    Case cases[] = {
        {std::make_unique<CoinMagnet>(), ConsumableType::COIN_MAG, "Magnet", 250, 0},
        {std::make_unique<Score2Multiplier>(), ConsumableType::SCORE_MULTIPLAYER, "x2", 500, 0},
        {std::make_unique<Invincibility>(), ConsumableType::INVINCIBILITY, "Invincible", 500, 5},
        {std::make_unique<ExtraLife>(), ConsumableType::EXTRALIFE, "Life", 750, 5},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.c->GetConsumableType(), k.type);
        EXPECT_EQ(k.c->GetConsumableName(), k.name);
        EXPECT_EQ(k.c->GetPrice(), k.price) << k.name;
        EXPECT_EQ(k.c->GetPremiumCost(), k.premium) << k.name;
    }
}

}  // namespace
}  // namespace qmx::test
