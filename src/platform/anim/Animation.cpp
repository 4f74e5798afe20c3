/*
 * Plays one clip at a time on its entity. Play finds or loads the clip, binds it to the entity
 * tree once and shows its first frame; AnimationSystem then calls Step each frame while the
 * component is enabled.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"

namespace qmx {

QMX_REGISTER_COMPONENT(Animation)

void Animation::DeclareSettings(Settings<Animation>& s) {
    s.Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("speed", &Animation::speed);
}

void Animation::OnEnable() {
    AnimationSystem::Add(this);
    // Runs on every enable, so re-enabling restarts the default clip from time 0.
    if (playAutomatically && !clip.empty()) Play();
}

void Animation::OnDisable() {
    AnimationSystem::Remove(this);
    m_Playing = nullptr;
}

bool Animation::Play() {
    return Play(clip);
}

bool Animation::Play(const std::string& name) {
    const Loaded* found = nullptr;
    for (const Loaded& l : m_Loaded)
        if (l.clip->name == name) found = &l;
    if (!found) {
        std::string error;
        AnimationClipPtr c = name.empty() ? nullptr : AnimationClips::Find(name, error);
        if (!c) {
            Log::Error("Animation on '" + GetEntity()->name +
                       "': " + (name.empty() ? std::string("no default clip") : error));
            return false;
        }
        m_Loaded.push_back({c, {}});
        c->Bind(*GetEntity(), m_Loaded.back().bindings);
        // Taken after push_back, which may move the entries and would leave an earlier pointer
        // dangling.
        found = &m_Loaded.back();
    }
    // A plain pointer is enough because the entry in m_Loaded shares ownership of the clip, even
    // after the clip registry is cleared.
    m_Playing = found->clip.get();
    m_Time = 0.0f;
    m_Playing->Apply(found->bindings, 0.0f);
    return true;
}

void Animation::Stop() {
    m_Playing = nullptr;
}

void Animation::Step(float dt) {
    if (!m_Playing) return;
    m_Time += dt * speed;
    for (const Loaded& l : m_Loaded)
        if (l.clip.get() == m_Playing) l.clip->Apply(l.bindings, m_Time);
    if (!m_Playing->loop && m_Time >= m_Playing->length) {
        m_Playing = nullptr;
        m_Time = 0.0f;
    }
}

}  // namespace qmx
