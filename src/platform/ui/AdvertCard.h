#pragma once
// The stand-in's advert on screen: a full-screen card for the jump-and-duck mode (a little
// dinosaur hopping cacti in a window, a tagline and a countdown) drawn above everything. "Skip"
// appears after a moment and answers Skipped; when the countdown ends "Close" takes its place
// and answers Finished. It runs on the application's clock, so it plays on while game time is
// frozen and lasts its seconds however slowly frames come; it lives in the persistent scene,
// so a scene change under it does not cut it short.
#include <functional>

#include "platform/core/Ref.h"
#include "platform/data/ComponentType.h"
#include "platform/services/Advertisement.h"

namespace qmx {

class Engine;
class Entity;
class RectTransform;
class Text;

class AdvertCard : public Component {
    QMX_COMPONENT(AdvertCard)
public:
    static constexpr float k_Length = 5.0f;     // seconds until the reward is earned
    static constexpr float k_SkipAfter = 1.5f;  // seconds before "Skip" shows

    // Builds the advert's screen and shows it; `done` receives the player's answer once.
    static AdvertCard* Open(Engine& engine, std::function<void(ShowResult)> done);

    float elapsed() const { return m_Elapsed; }
    void Answer(ShowResult result);

protected:
    void Update() override;

private:
    void Animate();

    std::function<void(ShowResult)> m_Done;
    double m_Started = 0.0;
    float m_Elapsed = 0.0f;
    Ref<Entity> m_Skip;
    Ref<Entity> m_Close;
    Ref<Text> m_Countdown;
    Ref<RectTransform> m_Dino;
    Ref<RectTransform> m_Cactus;
    int m_ShownSeconds = -1;
};

}  // namespace qmx
