#pragma once
// The simple clip player: a list of clips (clip file names), a default clip played
// automatically when enabled, Play(name), Stop(), isPlaying. A clip that does not loop
// stops on its last frame.
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/data/ComponentMacro.h"

namespace qmx {

class Animation : public Component {
    QMX_COMPONENT(Animation)
public:
    std::string clip;                // the default clip
    std::vector<std::string> clips;  // others it can play (the default need not be listed)
    bool playAutomatically = true;
    float speed = 1.0f;

    static void DeclareSettings(Settings<Animation>& s);

    // Plays the default clip, or the named one, from its start; false when there is no such
    // clip (an error is logged).
    bool Play();
    bool Play(const std::string& name);
    void Stop();
    bool isPlaying() const { return m_Playing != nullptr; }
    bool IsPlaying(const std::string& name) const { return m_Playing && m_Playing->name == name; }
    float time() const { return m_Time; }

    void Step(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    const AnimationClip* m_Playing = nullptr;
    float m_Time = 0.0f;
    struct Loaded {
        AnimationClipPtr clip;
        std::vector<ClipBinding> bindings;
    };
    std::vector<Loaded> m_Loaded;
};

}  // namespace qmx
