#pragma once
// Sound data: 16-bit PCM samples, interleaved by channel, kept in memory. Clips come from
// content: WAV files (PCM 8 or 16 bit, mono or stereo) or `.sound.json` recipes that are
// synthesised on load (see SoundRecipe.h). A clip is loaded once and shared.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/FieldTable.h"

namespace qmx {

class AudioClip {
public:
    std::string name;
    int channels = 1;
    int frequency = 22050;
    std::vector<int16_t> samples;  // interleaved

    int SampleFrames() const {
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }
    // Seconds.
    float length() const {
        return frequency > 0 ? static_cast<float>(SampleFrames()) / static_cast<float>(frequency)
                             : 0.0f;
    }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// RIFF/WAVE, format 1 (PCM), 8-bit unsigned or 16-bit signed, 1 or 2 channels.
bool ParseWav(const std::vector<uint8_t>& bytes, AudioClip& out, std::string& error);
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

class AudioClips {
public:
    // Content path of a ".wav" or ".sound.json" file, or the path without extension (the
    // WAV is tried first). Relative paths are under the content folder. Cached; nullptr and
    // an error naming the file when it cannot be read.
    static AudioClipPtr Load(const std::string& path);
    // Same, but reports nothing (for callers that word their own error).
    static AudioClipPtr TryLoad(const std::string& path, std::string& error);
    static void Add(const std::string& name, AudioClipPtr clip);
    static void Clear();
};

// Clip settings are written as the clip's content path.
template <>
struct SettingTraits<AudioClipPtr> {
    static const char* Kind() { return "audio clip"; }
    static void Load(const Json& j, AudioClipPtr& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected the content path of a sound");
            return;
        }
        std::string error;
        v = AudioClips::TryLoad(j.get<std::string>(), error);
        if (!v) ctx.Error(error);
    }
    static Json Dump(const AudioClipPtr& v) { return v ? Json(v->name) : Json(nullptr); }
    static void Remap(AudioClipPtr&, const RefRemap&) {}
};

}  // namespace qmx
