// The per-type component lists behind FindObjectOfType / FindObjectsOfType: a list is made
// the first time a type is asked for and then kept up to date as components come and go, so
// what a query returns must always match a full scan of the world.
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"

namespace qmx::test {
namespace {

class Base : public Component {};
class Derived : public Base {};
// A second base that is not a component: found through the component that carries it.
class Tagged {
public:
    virtual ~Tagged() = default;
    int value = 0;
};
class TaggedDerived : public Derived, public Tagged {};
class Unrelated : public Component {};

template <class T>
std::vector<T*> All(Engine& engine) {
    std::vector<T*> out;
    engine.FindObjectsOfType(out);
    return out;
}

TEST_F(EngineTest, TypeLookupsFollowComponentsAsTheyComeAndGo) {
    Entity* a = engine->CreateEntity("A");
    Base* base = a->AddComponent<Base>();
    Derived* derived = engine->CreateEntity("B")->AddComponent<Derived>();
    // Asked once: the lists exist from here on.
    EXPECT_EQ(All<Base>(*engine), (std::vector<Base*>{base, derived}));
    EXPECT_EQ(engine->FindObjectOfType<Tagged>(), nullptr);
    EXPECT_EQ(engine->FindObjectOfType<Unrelated>(), nullptr);

    // Added later, to a live entity and as a new tree: found, in creation order.
    auto* tagged = a->AddComponent<TaggedDerived>();
    tagged->Tagged::value = 7;
    Entity* c = engine->CreateEntity("C");
    Entity* child = engine->CreateEntity("C1", c);
    Unrelated* unrelated = child->AddComponent<Unrelated>();
    EXPECT_EQ(All<Base>(*engine), (std::vector<Base*>{base, derived, tagged}));
    EXPECT_EQ(All<Derived>(*engine), (std::vector<Derived*>{derived, tagged}));
    ASSERT_EQ(engine->FindObjectOfType<Tagged>(), static_cast<Tagged*>(tagged));
    EXPECT_EQ(engine->FindObjectOfType<Tagged>()->value, 7);  // the right sub-object
    EXPECT_EQ(engine->FindObjectOfType<Unrelated>(), unrelated);

    // Disabled components and inactive entities are left out, and come back.
    derived->SetEnabled(false);
    c->SetActive(false);
    EXPECT_EQ(All<Base>(*engine), (std::vector<Base*>{base, tagged}));
    EXPECT_EQ(engine->FindObjectOfType<Unrelated>(), nullptr);
    derived->SetEnabled(true);
    c->SetActive(true);
    EXPECT_EQ(All<Base>(*engine), (std::vector<Base*>{base, derived, tagged}));

    // Destroyed: gone from the lists at once and after the sweep; a new one joins at the back.
    engine->Destroy(derived->GetEntity());
    engine->Destroy(tagged);
    Frames(1);
    EXPECT_EQ(All<Base>(*engine), (std::vector<Base*>{base}));
    EXPECT_EQ(engine->FindObjectOfType<Tagged>(), nullptr);
    engine->DestroyImmediate(c);
    EXPECT_EQ(engine->FindObjectOfType<Unrelated>(), nullptr);
    Derived* again = engine->CreateEntity("D")->AddComponent<Derived>();
    EXPECT_EQ(All<Base>(*engine), (std::vector<Base*>{base, again}));
}

TEST_F(EngineTest, ASceneChangeInvalidatesACachedLookup) {
    // The lists are asked for before the change, so they hold the old scene's components.
    engine->CreateEntity("Old")->AddComponent<Derived>();
    Entity* kept = engine->CreateEntity("Kept");
    Base* keptBase = kept->AddComponent<Base>();
    engine->DontDestroyOnLoad(kept);
    ASSERT_NE(engine->FindObjectOfType<Derived>(), nullptr);
    ASSERT_EQ(All<Base>(*engine).size(), 2u);

    Derived* fresh = nullptr;
    engine->RegisterSceneBuilder("Next", [&fresh](Scene& s) {
        fresh = s.CreateEntity("New")->AddComponent<Derived>();
        return true;
    });
    engine->LoadScene("Next");
    Frames(1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(engine->FindObjectOfType<Derived>(), fresh);
    // The persistent component was made first; the new scene's follows it.
    EXPECT_EQ(All<Base>(*engine), (std::vector<Base*>{keptBase, fresh}));

    // A single load that replaces everything leaves nothing of the type behind.
    engine->RegisterSceneBuilder("Empty", [](Scene&) { return true; });
    engine->LoadSceneNow("Empty");
    EXPECT_EQ(engine->FindObjectOfType<Derived>(), nullptr);
    EXPECT_EQ(All<Base>(*engine), (std::vector<Base*>{keptBase}));
}

}  // namespace
}  // namespace qmx::test
