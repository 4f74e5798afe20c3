/*
 * Turns a content path into shared 16-bit samples. TryLoad asks the cache first, then either
 * parses a WAV or has a recipe synthesised, and stores the clip only on success, so a path that
 * failed is tried again at the next call. Load is the same path with the error logged. ParseWav
 * and EncodeWav go through the small byte helpers, which fix little-endian order whatever the host
 * uses.
 */
#include "platform/audio/AudioClip.h"

#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/audio/SoundRecipe.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace qmx {
namespace {

// The top byte is widened before its shift, as 128 or more shifted by 24 would overflow an int.
// Bytes 0x44 0xAC 0 0 give 44100.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A function-local static is built at first use, so static initialisers in other files can call in
// early. Keys are paths as the caller wrote them: "hit" and "hit.wav" are separate entries.
std::unordered_map<std::string, AudioClipPtr>& Cache() {
    static std::unordered_map<std::string, AudioClipPtr> c;
    return c;
}

bool EndsWith(const std::string& s, const char* suffix) {
    std::string x(suffix);
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool FileExists(const std::string& path) {
    return std::ifstream(path).good();
}

}  // namespace

bool ParseWav(const std::vector<uint8_t>& b, AudioClip& out, std::string& error) {
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        error = "not a WAV file";
        return false;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        std::string id(b.begin() + pos, b.begin() + pos + 4);
        uint32_t size = U32(&b[pos + 4]);
        size_t body = pos + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap, while
        // body + size could where size_t is 32 bits.
        if (size > b.size() - body) {
            error = "truncated '" + id + "' chunk";
            return false;
        }
        if (id == "fmt ") {
            if (size < 16) {
                error = "short format chunk";
                return false;
            }
            format = U16(&b[body]);
            channels = U16(&b[body + 2]);
            rate = static_cast<int>(U32(&b[body + 4]));
            bits = U16(&b[body + 14]);
            haveFormat = true;
        } else if (id == "data") {
            // The samples cannot be decoded without the format fields. Their values are checked
            // here too, not when read, so an unsupported format with no data chunk reports the
            // missing chunk.
            if (!haveFormat) {
                error = "data before the format chunk";
                return false;
            }
            if (format != 1) {
                error = "only PCM WAV files are supported (format " + std::to_string(format) + ")";
                return false;
            }
            if (channels < 1 || channels > 2) {
                error = "only mono or stereo WAV files are supported";
                return false;
            }
            if (bits != 8 && bits != 16) {
                error = "only 8-bit or 16-bit WAV files are supported";
                return false;
            }
            if (rate <= 0) {
                error = "bad sample rate";
                return false;
            }
            // Nothing is written to out before this point, so a rejected file leaves the clip as
            // it was. The first data chunk ends the parse.
            out.channels = channels;
            out.frequency = rate;
            out.samples.clear();
            if (bits == 8) {
                out.samples.reserve(size);
                // Unsigned bytes are centred on 128: 0 becomes -32768, 128 becomes 0 and 255
                // becomes 32512.
                for (uint32_t i = 0; i < size; ++i)
                    out.samples.push_back(static_cast<int16_t>((b[body + i] - 128) * 256));
            } else {
                out.samples.reserve(size / 2);
                // The i + 1 bound skips an odd last byte, which would otherwise be read as half a
                // sample.
                for (uint32_t i = 0; i + 1 < size; i += 2)
                    out.samples.push_back(static_cast<int16_t>(U16(&b[body + i])));
            }
            // A partial last frame is dropped.
            out.samples.resize(out.samples.size() - out.samples.size() % channels);
            return true;
        }
        // A 5-byte chunk moves on by 6. If the padding byte is absent at the end of the file, pos
        // lands past the end and the loop stops.
        pos = body + size + (size & 1);  // chunks are word aligned
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    std::vector<uint8_t> out;
    uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples. 100 samples make 200 data bytes and 236 here.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(clip.channels));
    Put32(out, static_cast<uint32_t>(clip.frequency));
    Put32(out, static_cast<uint32_t>(clip.frequency * clip.channels * 2));
    Put16(out, static_cast<uint16_t>(clip.channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (int16_t s : clip.samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

AudioClipPtr AudioClips::TryLoad(const std::string& path, std::string& error) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string root = (!path.empty() && path[0] == '/') ? "" : Application::contentPath + "/";
    std::string file = root + path;
    // The WAV wins when both files exist. The recipe name is taken without a check, so for a
    // missing sound the error text comes from the recipe loader.
    if (!EndsWith(path, ".wav") && !EndsWith(path, ".sound.json")) {
        if (FileExists(file + ".wav"))
            file += ".wav";
        else
            file += ".sound.json";
    }
    auto clip = std::make_shared<AudioClip>();
    // This is the path as asked for, without the added extension, because clip settings are
    // written back from the name.
    clip->name = path;
    if (EndsWith(file, ".sound.json")) {
        if (!SynthesiseRecipeFile(file, *clip, error)) return nullptr;
    } else {
        std::vector<uint8_t> bytes;
        if (!ReadBytes(file, bytes)) {
            error = "sound not found: " + path;
            return nullptr;
        }
        if (!ParseWav(bytes, *clip, error)) {
            error = path + ": " + error;
            return nullptr;
        }
    }
    cache[path] = clip;
    return clip;
}

AudioClipPtr AudioClips::Load(const std::string& path) {
    std::string error;
    AudioClipPtr clip = TryLoad(path, error);
    if (!clip) Log::Error(error);
    return clip;
}

// Replaces an entry of the same name, and TryLoad then returns this clip without looking at the
// disk.
void AudioClips::Add(const std::string& name, AudioClipPtr clip) {
    Cache()[name] = std::move(clip);
}
// Drops only the cache's references: clips still held elsewhere live on, and the next load makes a
// new object.
void AudioClips::Clear() {
    Cache().clear();
}

}  // namespace qmx
