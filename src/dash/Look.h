#pragma once
// How the mode's sprites come alive: the hero's poses, looping frame strips (wings, twinkling
// stars), things that show only at night, and a camera that keeps the play field's width in
// view on any screen shape.
#include <string>
#include <vector>

#include "dash/TimeOfDay.h"
#include "platform/data/ComponentMacro.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx::dash {

class JumpAndDuck;
class HitObstacles;

// Picks the hero's picture from its state: running, ducking (both two-frame loops), in the
// air, or hit.
class HeroPose : public Component {
    QMX_COMPONENT(HeroPose)
    Ref<SpriteRenderer> renderer;
    std::vector<std::string> run;
    std::vector<std::string> duck;
    std::string jump;
    std::string hit;
    float framesPerSecond = 10.0f;

    static void DeclareSettings(Settings<HeroPose>& s);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Ref<JumpAndDuck> m_Hero;
    Ref<HitObstacles> m_Hit;
    float m_Clock = 0.0f;
};

// Loops its renderer through frames; `Restart(t)` jumps to a point of the cycle (0..1).
class Flipbook : public Component {
    QMX_COMPONENT(Flipbook)
    Ref<SpriteRenderer> renderer;
    std::vector<std::string> frames;
    float framesPerSecond = 4.0f;

    void Restart(float normalizedTime);

    static void DeclareSettings(Settings<Flipbook>& s);

protected:
    void Start() override;
    void Update() override;

private:
    float m_Clock = 0.0f;
};

// Opacity follows the darkness of the sky (stars).
class NightOnly : public Component {
    QMX_COMPONENT(NightOnly)
    Ref<TimeOfDay> timeOfDay;
    Ref<SpriteRenderer> renderer;

    static void DeclareSettings(Settings<NightOnly>& s);

protected:
    void Start() override;
    void LateUpdate() override;
};

// Widens an orthographic camera on narrow screens so at least `minHalfWidth` units either side
// of it stay visible, keeping the height `anchorY` at the same place on screen. On a screen
// taller than wide the play field (world heights `bandBottom` to `bandTop`) sits in the middle
// and the UI bars `frameTop` and `frameBottom` fill the screen above and below it: the mode
// framed as the retro screen it is, not a strip on an empty page. The narrower the screen, the
// closer the view comes, down to `uprightHalfWidth` units either side with its left edge at
// `uprightLeft` (what lies behind the hero is cut first), so that the hero and the obstacles
// keep a readable size on a phone held upright; `pinRight`, whose right end is at world x
// `pinRightEdge` when the camera is at rest, slides left as far as it must to stay `margin`
// inside the view's right edge (the score).
class FitPlayField : public Component {
    QMX_COMPONENT(FitPlayField)
    float baseSize = 5.0f;
    float minHalfWidth = 8.0f;
    float uprightHalfWidth = 0.0f;  // 0: the view never comes closer than minHalfWidth
    float uprightLeft = -8.0f;
    float anchorY = 0.0f;
    float anchorScreen = 0.3f;  // anchorY's place from the bottom (0) to the top (1)
    float bandBottom = -1.6f;
    float bandTop = 7.4f;
    Ref<Entity> frameTop;     // optional
    Ref<Entity> frameBottom;  // optional
    Ref<Entity> pinRight;     // optional
    float pinRightEdge = 0.0f;
    float margin = 0.4f;

    // The half width in view and the camera's x for a screen's aspect (width / height), the
    // camera's x at rest being `restX`.
    struct View {
        float halfWidth;
        float centreX;
    };
    View ViewFor(float aspect, float restX) const;

    static void DeclareSettings(Settings<FitPlayField>& s);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    float m_RestX = 0.0f;
    float m_PinRestX = 0.0f;
};

}  // namespace qmx::dash
