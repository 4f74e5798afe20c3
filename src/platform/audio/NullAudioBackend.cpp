/*
 * Stands in for a sound device by keeping a list of voices and the settings last given to each,
 * without producing sound. A voice stays listed until Stop is called with its id, so the caller
 * has to end finished clips.
 */
#include "platform/audio/AudioBackend.h"

#include <algorithm>

namespace qmx {

VoiceId NullAudioBackend::Start(const AudioClipPtr& clip, float gain, bool loop, float) {
    Voice v;
    v.id = m_Next++;
    // Callers take id 0 to mean no voice, so the counter skips it on wrapping.
    if (m_Next == 0) m_Next = 1;
    v.clip = clip;
    v.gain = gain;
    v.loop = loop;
    m_Voices.push_back(v);
    ++m_Started;
    return v.id;
}

NullAudioBackend::Voice* NullAudioBackend::Get(VoiceId id) {
    for (Voice& v : m_Voices)
        if (v.id == id) return &v;
    return nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) const {
    for (const Voice& v : m_Voices)
        if (v.id == id) return &v;
    return nullptr;
}

void NullAudioBackend::SetGain(VoiceId id, float gain) {
    // An unknown id, such as one already stopped, is ignored.
    if (Voice* v = Get(id)) v->gain = gain;
}
void NullAudioBackend::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Get(id)) v->loop = loop;
}
void NullAudioBackend::SetPaused(VoiceId id, bool paused) {
    if (Voice* v = Get(id)) v->paused = paused;
}
void NullAudioBackend::Stop(VoiceId id) {
    m_Voices.erase(std::remove_if(m_Voices.begin(), m_Voices.end(),
                                  [id](const Voice& v) { return v.id == id; }),
                   m_Voices.end());
}

}  // namespace qmx
