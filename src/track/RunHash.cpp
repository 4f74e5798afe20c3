#include "track/RunHash.h"

#include <cstring>
#include <glm/glm.hpp>

#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace qmx {
namespace {

// FNV-1a over the bytes of each value: floats by their bits, so that the least change shows.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Add(const glm::vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};

}  // namespace

void RunHash::Reset() {
    m_Value = 0;
    m_Frames = 0;
    m_Samples.clear();
    m_Samples.reserve(k_MaxSamples);  // once: sampling never allocates during a run
}

void RunHash::Frame(const TrackManager& track) {
    if (++m_Frames % k_FramesPerSample == 0) Sample(track);
}

void RunHash::Sample(const TrackManager& track) {
    Fnv f;
    f.Add(m_Value);
    const RunState& r = track.run();
    f.Add(r.distance);
    f.Add(r.speed);
    f.Add(r.moving);
    f.Add(r.score);
    f.Add(r.multiplier);
    f.Add(r.lives);
    f.Add(r.fruit);
    f.Add(r.premium);
    f.Add(r.jumping);
    f.Add(r.sliding);
    f.Add(r.lane);
    for (const TrackSegment* s : track.segments()) f.Add(s->GetEntity()->Position());
    // Where the runner is within the track: on its way between lanes, up in a jump.
    if (const CharacterInputController* c = track.characterController.Get())
        if (const CharacterCollider* cc = c->characterCollider.Get())
            f.Add(cc->GetEntity()->LocalPosition());
    Random::State state = Random::GetState();
    f.Add(state.s[0]);
    f.Add(state.s[1]);
    m_Value = f.h;
    if (m_Samples.size() < k_MaxSamples) m_Samples.push_back(m_Value);
}

}  // namespace qmx
