// WAV files, synthesised recipes, our own content sounds and clip settings in content.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/data/Template.h"

namespace qmx::test {
namespace {

// Builds a WAV file in memory: RIFF header, 16-byte format chunk, an optional extra chunk, then
// the samples. The RIFF size stays 0, so these tests also need a parser that does not rely on it.
// The data chunk gets no pad byte, even when its size is odd.
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits,
                         const std::vector<uint8_t>& data, bool extraChunk = false) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    auto u32 = [&](uint32_t v) {
        // WAV numbers are little-endian, lowest byte first: 16 is written as 10 00 00 00 in hex.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    b.insert(b.end(), {'f', 'm', 't', ' '});
    u32(16);
    u16(static_cast<uint16_t>(format));
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per sample frame: 16-bit stereo at 44100 gives 176400 and 4.
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    if (extraChunk) {  // an odd-sized chunk before the data: skipped with its pad byte
        b.insert(b.end(), {'L', 'I', 'S', 'T'});
        u32(3);
        // Three bytes of content and one of padding, while the chunk's size says 3. A parser that
        // skips just 3 would look for the next chunk one byte too early and miss the data.
        b.insert(b.end(), {1, 2, 3, 0});
    }
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(AudioClip, ParsesPcm8And16MonoAndStereo) {
    AudioClip c;
    std::string error;
    ASSERT_TRUE(ParseWav(Wav(1, 1, 8000, 8, {0, 128, 255}, true), c, error)) << error;
    EXPECT_EQ(c.channels, 1);
    EXPECT_EQ(c.frequency, 8000);
    // 8-bit samples are unsigned with silence at 128. They become (v - 128) * 256, so 0 gives
    // -32768 and 255 gives 127 * 256 = 32512.
    EXPECT_EQ(c.samples, (std::vector<int16_t>{-32768, 0, 32512}));

    // 16-bit stereo: two frames of (L, R).
    ASSERT_TRUE(
        ParseWav(Wav(1, 2, 44100, 16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}), c, error))
        << error;
    EXPECT_EQ(c.channels, 2);
    EXPECT_EQ(c.SampleFrames(), 2);
    EXPECT_EQ(c.samples, (std::vector<int16_t>{1, -1, -32768, 32767}));
    // The length counts frames, not samples: four samples in two channels are two frames.
    EXPECT_NEAR(c.length(), 2.0f / 44100, 1e-9f);

    // Encoding and parsing again must return the same samples, which checks the writer against the
    // reader.
    AudioClip back;
    ASSERT_TRUE(ParseWav(EncodeWav(c), back, error));
    EXPECT_EQ(back.samples, c.samples);
    EXPECT_EQ(back.frequency, 44100);
}

TEST(AudioClip, RejectsWhatItCannotPlay) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {{'O', 'G', 'G', 'S'}, "not a WAV"},
        {Wav(3, 1, 8000, 32, {0, 0, 0, 0}), "only PCM"},
        {Wav(1, 6, 8000, 16, {0, 0}), "mono or stereo"},
        {Wav(1, 1, 8000, 24, {0, 0, 0}), "8-bit or 16-bit"},
    };
    for (auto& c : cases) {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(ParseWav(c.bytes, clip, error)) << c.why;
        // Each case breaks one rule, and the message must name that rule, so a refusal for some
        // other reason fails the test.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::vector<uint8_t> truncated = Wav(1, 1, 8000, 16, std::vector<uint8_t>(100, 0));
    // The data chunk still claims 100 bytes but only 50 are left. The parser must refuse the file,
    // not return a shorter clip.
    truncated.resize(truncated.size() - 50);
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(ParseWav(truncated, clip, error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

// Root mean square of the samples in [from, to), scaled so that full scale is 1. The bounds index
// samples, not frames, which is the same thing for mono. An empty range would divide by zero.
double Rms(const AudioClip& c, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(c.samples[i]) * c.samples[i];
    return std::sqrt(sum / double(to - from)) / 32768.0;
}

// At 60 bpm a beat is one second, so at rate 8000 the notes cover samples 0 to 8000 and 16000 to
// 20000. The square starts at 1.25 s and lasts 0.25 s, samples 10000 to 12000, inside the rest.
// The windows measured below stay 100 samples clear of the edges. A sine of amplitude 0.5 has an
// RMS of 0.5 / sqrt(2) = 0.3536, while a square's RMS is its amplitude.
TEST(SoundRecipe, VoicesAndNotesLandWhereWritten) {
    Json r = Json::parse(R"({"rate": 8000, "volume": 1.0,
        "voices": [{"wave": "square", "freq": 400, "start": 1.25, "length": 0.25,
                    "attack": 0, "release": 0, "volume": 0.5}],
        "tracks": [{"wave": "sine", "bpm": 60, "notes": "A4 . A5/2", "volume": 0.5,
                    "attack": 0, "release": 0}]})");
    AudioClip c;
    std::string error;
    ASSERT_TRUE(SynthesiseRecipe(r, c, error)) << error;
    EXPECT_EQ(c.frequency, 8000);
    EXPECT_NEAR(c.length(), 2.5f, 1e-6f);             // A4 (1 s), rest (1 s), A5 (0.5 s)
    EXPECT_NEAR(Rms(c, 0, 7900), 0.3536, 0.01);       // A4: a sine at 0.5
    EXPECT_NEAR(Rms(c, 10100, 11900), 0.5, 0.001);    // the square, inside the rest
    EXPECT_EQ(Rms(c, 12100, 15900), 0.0);             // rest
    EXPECT_NEAR(Rms(c, 16100, 19900), 0.3536, 0.01);  // A5

    // An unknown wave, a note letter beyond G, a voice with no length and a sound that is too long
    // are each refused as a whole.
    for (const char* bad :
         {R"({"voices": [{"wave": "organ"}]})", R"({"tracks": [{"notes": "H4"}]})",
          R"({"voices": [{"length": 0}]})", R"({"length": 500})"}) {
        EXPECT_FALSE(SynthesiseRecipe(Json::parse(bad), c, error)) << bad;
    }
}

// A number no sound can have is refused naming its key, before it is turned into samples or
// integers (a rate of 3e9 once went through an int, an hour of voices filled the memory).
TEST(SoundRecipe, RefusesNumbersOutOfBoundsNamingTheKey) {
    struct Case {
        const char* recipe;
        const char* key;
    };
    // 2e9 still fits a 32-bit int and 3e9 does not, so the rate is tested on both sides of that
    // edge. A short overall length does not excuse a voice or track that is out of bounds: at 60
    // bpm the note "A4*3600" would last an hour.
    const Case cases[] = {
        {R"({"rate": 2e9})", "'rate'"},
        {R"({"rate": 3e9})", "'rate'"},
        {R"({"rate": -1})", "'rate'"},
        {R"({"rate": "fast"})", "'rate'"},
        {R"({"length": 3600})", "'length'"},
        {R"({"seed": -1, "length": 1})", "'seed'"},
        {R"({"seed": 1e30, "length": 1})", "'seed'"},
        {R"({"volume": 1e30, "length": 1})", "'volume'"},
        {R"({"voices": [{"length": 3600}]})", "'length'"},
        {R"({"voices": [{"start": 1e300, "length": 1}], "length": 1})", "'start'"},
        {R"({"voices": [{"freq": [1, 1e30]}]})", "'freq'"},
        {R"({"voices": [{"duty": 7}]})", "'duty'"},
        {R"({"tracks": [{"octave": 1e10, "notes": "A4"}]})", "'octave'"},
        {R"({"tracks": [{"bpm": 0.001, "notes": "A4"}]})", "'bpm'"},
        {R"({"tracks": [{"bpm": 60, "notes": "A4*3600"}], "length": 1})", "'notes'"},
        {R"({"tracks": [{"start": -5, "notes": "A4"}]})", "'start'"},
    };
    for (const Case& c : cases) {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(SynthesiseRecipe(Json::parse(c.recipe), clip, error)) << c.recipe;
        EXPECT_NE(error.find(c.key), std::string::npos) << c.recipe << ": " << error;
        // The clip is new for each case, so an empty one shows that the refusal left no samples
        // behind.
        EXPECT_TRUE(clip.samples.empty()) << c.recipe;
    }
}

// Points the content path at the test content and restores it afterwards. The clip cache is
// emptied on both sides, so that no clip loaded under one path is handed out under the other.
class ContentSounds : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Application::contentPath;
        Application::contentPath = QMX_TEST_CONTENT_DIR;
        AudioClips::Clear();
    }
    void TearDown() override {
        AudioClips::Clear();
        Application::contentPath = saved;
    }
    std::string saved;
};

TEST_F(ContentSounds, OurClipsSynthesiseAndAreHeard) {
    struct Want {
        const char* path;
        // Equal bounds, as for the music, ask for that exact length, give or take the 1e-4 s
        // allowed below.
        float minLength, maxLength;
    } want[] = {{"sounds/jump", 0.1f, 0.5f},        {"sounds/hit", 0.1f, 0.5f},
                {"sounds/coin", 0.1f, 0.5f},        {"sounds/music/menu", 8.0f, 8.0f},
                {"sounds/music/run", 8.0f, 8.0f},   {"sounds/music/gameover", 8.0f, 8.0f},
                {"sounds/music/drums", 8.0f, 8.0f}, {"sounds/music/lead", 8.0f, 8.0f}};
    for (const Want& w : want) {
        AudioClipPtr c = AudioClips::Load(w.path);
        ASSERT_TRUE(c) << w.path;
        EXPECT_GE(c->length(), w.minLength - 1e-4f) << w.path;
        EXPECT_LE(c->length(), w.maxLength + 1e-4f) << w.path;
        // A recipe can be valid and still come out silent; this floor on the loudness catches
        // that.
        EXPECT_GT(Rms(*c, 0, c->samples.size()), 0.02) << w.path;
        // The same pointer comes back, so the second load was served from the cache.
        EXPECT_EQ(AudioClips::Load(w.path), c);  // loaded once
    }
}

TEST_F(ContentSounds, ClipAndGroupSettingsInContent) {
    Json j = Json::parse(R"({"name": "Jukebox", "components": [
        {"type": "AudioSource", "clip": "sounds/coin.sound.json", "output": "Music",
         "loop": true, "volume": 0.25, "playOnAwake": false}]})");
    auto t = Template::FromJson("Jukebox", j, "templates/Jukebox.json");
    ASSERT_TRUE(t);
    auto* s = t->Root()->GetComponent<AudioSource>();
    ASSERT_TRUE(s && s->clip);
    EXPECT_EQ(s->clip->name, "sounds/coin.sound.json");
    // The plain name "Music" resolves to a mixer group. The broken template below uses the longer
    // form, "Main/Drums", which is read as mixer and group.
    ASSERT_TRUE(s->outputAudioMixerGroup);
    EXPECT_EQ(s->outputAudioMixerGroup->name, "Music");
    EXPECT_TRUE(s->loop);

    // The capture has to exist before the template is built, since the errors are logged during
    // FromJson.
    LogCapture log;
    Json bad = Json::parse(R"({"name": "Broken", "components": [
        {"type": "AudioSource", "clip": "sounds/nope", "output": "Main/Drums"}]})");
    auto t2 = Template::FromJson("Broken", bad, "templates/Broken.json");
    // Bad fields do not stop the load: the template is still made, and each bad field is reported
    // by its name.
    ASSERT_TRUE(t2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'clip': sound not found"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'output': mixer 'Main' has no group 'Drums'"));
}

}  // namespace
}  // namespace qmx::test
