/*
 * Plays clips on a fixed pool of OpenAL sources, each of which serves one voice at a time. Start
 * takes a free source, attaches the clip's buffer and returns an id made of slot and generation;
 * the later calls decode that id and do nothing once it is out of date. Update has to be called
 * regularly, since it alone frees the sources whose clips ran out by themselves. OpenOpenAL makes
 * the context current before it builds the backend, because the constructor already makes OpenAL
 * calls.
 */
#include "platform/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <unordered_map>

namespace qmx {
namespace {

// Must stay at 255 or less: Encode keeps slot + 1 in the low eight bits of an id.
constexpr int k_Voices = 48;

class OpenALBackendImpl : public AudioBackend {
public:
    OpenALBackendImpl(ALCdevice* device, ALCcontext* context)
        : m_Device(device), m_Context(context) {
        alGenSources(k_Voices, m_Sources.data());
        m_Generation.fill(0);
    }
    // Sources go before buffers, since OpenAL refuses to delete a buffer that is still attached to
    // a source. The context is made non-current before it is destroyed, and the device closes
    // last.
    ~OpenALBackendImpl() override {
        for (ALuint s : m_Sources) alSourceStop(s);
        alDeleteSources(k_Voices, m_Sources.data());
        for (auto& [clip, buffer] : m_Buffers) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_Context);
        alcCloseDevice(m_Device);
    }
    const char* Name() const override { return "OpenAL"; }

    VoiceId Start(const AudioClipPtr& clip, float gain, bool loop, float offset) override {
        ALuint buffer = BufferFor(clip);
        if (!buffer) return 0;
        for (int i = 0; i < k_Voices; ++i) {
            // The search begins after the slot handed out last and wraps round: with m_NextSlot at
            // 47, i = 1 gives slot 0.
            int slot = (m_NextSlot + i) % k_Voices;
            if (m_Busy[slot]) continue;
            m_NextSlot = (slot + 1) % k_Voices;
            ALuint s = m_Sources[slot];
            alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcef(s, AL_GAIN, gain);
            alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // 2D sound: no placement
            alSource3f(s, AL_POSITION, 0, 0, 0);
            alSourcef(s, AL_SEC_OFFSET, offset);
            alSourcePlay(s);
            m_Busy[slot] = true;
            m_Clips[slot] = clip;
            // Raised before Encode, so ids from earlier uses of this slot no longer match. The
            // first voice in slot 0 gets (1 << 8) | 1 = 257.
            ++m_Generation[slot];
            return Encode(slot);
        }
        // With every slot busy the new sound is dropped; no playing voice is cut off for it.
        return 0;
    }
    void SetGain(VoiceId v, float gain) override {
        if (int slot = Decode(v); slot >= 0) alSourcef(m_Sources[slot], AL_GAIN, gain);
    }
    void SetLoop(VoiceId v, bool loop) override {
        if (int slot = Decode(v); slot >= 0)
            alSourcei(m_Sources[slot], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    void SetPaused(VoiceId v, bool paused) override {
        int slot = Decode(v);
        if (slot < 0) return;
        if (paused)
            alSourcePause(m_Sources[slot]);
        else
            alSourcePlay(m_Sources[slot]);
    }
    void Stop(VoiceId v) override {
        int slot = Decode(v);
        if (slot < 0) return;
        alSourceStop(m_Sources[slot]);
        // A source must be stopped before its buffer can be detached, so this follows
        // alSourceStop.
        alSourcei(m_Sources[slot], AL_BUFFER, 0);
        m_Busy[slot] = false;
        m_Clips[slot].reset();
    }
    void Update() override {
        // Voices that ran out by themselves (a clip the system still counts as playing
        // keeps its slot until it is stopped).
        for (int i = 0; i < k_Voices; ++i) {
            if (!m_Busy[i]) continue;
            ALint state = 0;
            alGetSourcei(m_Sources[i], AL_SOURCE_STATE, &state);
            // A paused source reports AL_PAUSED, so it keeps its slot here.
            if (state == AL_STOPPED) {
                alSourcei(m_Sources[i], AL_BUFFER, 0);
                m_Busy[i] = false;
                m_Clips[i].reset();
            }
        }
    }

private:
    VoiceId Encode(int slot) const {
        return (m_Generation[slot] << 8) | static_cast<VoiceId>(slot + 1);
    }
    int Decode(VoiceId v) const {
        // An id of 0, which Start returns on failure, gives slot -1 and is refused.
        int slot = static_cast<int>(v & 0xFF) - 1;
        if (slot < 0 || slot >= k_Voices || !m_Busy[slot] || (v >> 8) != m_Generation[slot])
            return -1;
        return slot;
    }
    ALuint BufferFor(const AudioClipPtr& clip) {
        if (!clip || clip->samples.empty()) return 0;
        // A buffer is shared by all voices of the same clip and stays until the backend is
        // destroyed.
        auto it = m_Buffers.find(clip.get());
        if (it != m_Buffers.end()) return it->second.id;
        Buffer b;
        b.clip = clip;
        alGenBuffers(1, &b.id);
        // The size is in bytes, two for each 16-bit sample: 22050 samples make 44100 bytes.
        alBufferData(b.id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * 2),
                     clip->frequency);
        m_Buffers[clip.get()] = b;
        return b.id;
    }

    struct Buffer {
        ALuint id = 0;
        AudioClipPtr clip;  // keeps the samples (and the key) alive
    };
    ALCdevice* m_Device;
    ALCcontext* m_Context;
    std::array<ALuint, k_Voices> m_Sources{};
    // Set by Start, cleared by Stop or by Update when the source has ended.
    std::array<bool, k_Voices> m_Busy{};
    std::array<uint32_t, k_Voices> m_Generation{};
    std::array<AudioClipPtr, k_Voices> m_Clips{};
    std::unordered_map<const AudioClip*, Buffer> m_Buffers;
    int m_NextSlot = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenOpenAL(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // On failure whatever was opened is released here, context before device; on success both pass
    // to the backend, whose destructor releases them.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device gave no context";
        return nullptr;
    }
    return std::make_unique<OpenALBackendImpl>(device, context);
}

}  // namespace qmx
