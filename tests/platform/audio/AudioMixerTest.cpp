// The mixer's exposed decibel parameters and group nesting; mixers from content.
#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"

namespace qmx::test {
namespace {

TEST(AudioMixer, MainExposesThreeLevelsInDecibels) {
    auto m = AudioMixer::MakeMain();
    // Starts at 1 so that a GetFloat that returned true without writing a level would fail the
    // check for 0.
    float db = 1.0f;
    for (const char* p : {"MasterVolume", "MusicVolume", "MasterSFXVolume"}) {
        ASSERT_TRUE(m->GetFloat(p, db)) << p;
        EXPECT_EQ(db, 0.0f);
    }
    EXPECT_FALSE(m->SetFloat("volume", -3.0f));  // not exposed by this mixer
    EXPECT_FALSE(m->GetFloat("SFXVolume", db));

    AudioMixerGroup* master = m->FindGroup("Master");
    AudioMixerGroup* music = m->FindGroup("Music");
    AudioMixerGroup* sfx = m->FindGroup("SFX");
    ASSERT_TRUE(master && music && sfx);
    EXPECT_EQ(music->parent, master);
    EXPECT_EQ(sfx->parent, master);

    // Gain is 10^(dB/20), so -20 dB gives 0.1. A parent's level adds in decibels and so multiplies
    // as gain: 0.1 * 0.1 = 0.01 for Music with Master at -20 too.
    m->SetFloat("MusicVolume", -20.0f);
    EXPECT_NEAR(music->Gain(), 0.1f, 1e-6f);
    m->SetFloat("MasterVolume", -20.0f);
    EXPECT_NEAR(music->Gain(), 0.01f, 1e-7f);  // nested: -40 dB in all
    EXPECT_NEAR(sfx->Gain(), 0.1f, 1e-6f);
    m->SetFloat("MasterSFXVolume", -80.0f);
    EXPECT_EQ(sfx->Gain(), 0.0f);  // -80 is silence, not 1e-4
    m->SetFloat("MasterSFXVolume", -500.0f);
    ASSERT_TRUE(m->GetFloat("MasterSFXVolume", db));
    EXPECT_EQ(db, -80.0f);  // clamped
    m->SetFloat("MasterVolume", 100.0f);
    m->GetFloat("MasterVolume", db);
    EXPECT_EQ(db, 20.0f);
    // ClearFloat drops the set level of 20 and returns the parameter to the 0 dB it started with.
    m->ClearFloat("MasterVolume");
    m->GetFloat("MasterVolume", db);
    EXPECT_EQ(db, 0.0f);
}

TEST(AudioMixer, FromContent) {
    std::string error;
    // Music names no parent and still lands under Master; a stated parent, as for Stems, is taken
    // as written. The exposed names are the content's own, so "volume" works here though the main
    // mixer refuses it.
    Json good = Json::parse(R"({"groups": [{"name": "Master", "volume": -3},
                                           {"name": "Music"},
                                           {"name": "Stems", "parent": "Music", "volume": -80}],
                                "exposed": {"volume": "Master", "StemVolume": "Stems"}})");
    auto m = AudioMixer::FromJson("Settings", good, error);
    ASSERT_TRUE(m) << error;
    float db = 0;
    ASSERT_TRUE(m->GetFloat("volume", db));
    EXPECT_EQ(db, -3.0f);
    EXPECT_EQ(m->FindGroup("Music")->parent, m->FindGroup("Master"));
    EXPECT_EQ(m->FindGroup("Stems")->parent, m->FindGroup("Music"));
    EXPECT_EQ(m->FindGroup("Stems")->Gain(), 0.0f);
    m->SetFloat("StemVolume", 0.0f);
    // Stems and Music at 0 dB leave Master's -3 dB as the whole sum, a gain of about 0.708.
    EXPECT_NEAR(m->FindGroup("Stems")->Gain(), AudioMixer::DbToGain(-3.0f), 1e-6f);

    struct Bad {
        const char* json;
        const char* why;
    } bad[] = {
        {R"({})", "list of groups"},
        {R"({"groups": [{"volume": 0}]})", "needs a name"},
        {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "twice"},
        {R"({"groups": [{"name": "A"}, {"name": "B", "parent": "C"}]})", "parent"},
        {R"({"groups": [{"name": "A"}], "exposed": {"x": "Nope"}})", "names no group"},
    };
    // Each case breaks a single rule. The error is emptied before it, so a message left by the
    // case before cannot satisfy the search for why.
    for (const Bad& b : bad) {
        error.clear();
        EXPECT_FALSE(AudioMixer::FromJson("X", Json::parse(b.json), error)) << b.json;
        EXPECT_NE(error.find(b.why), std::string::npos) << b.json << " -> " << error;
    }
}

}  // namespace
}  // namespace qmx::test
