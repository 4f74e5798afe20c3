#pragma once
// How the run answers the player, on screen only: it reads the run record each frame and moves
// nothing the simulation reads (the collider node, the track, the random generator), so a
// seeded run plays the same with or without it. It drives
//  - the model under the collider node: an eased lane change that arcs and leans across, a
//    squash on take-off and landing, a knock-back after a hit;
//  - the camera: a short shake on a hit, a slightly wider view near the top speed;
//  - the contact shadow: smaller as the hero rises;
//  - pooled particle systems it is given: a sparkle and a pop on a pickup, dust on landing,
//    a burst when a power-up starts;
//  - the overlay: a red edge flash on a hit, a "+1" rising from each pickup, wind lines near
//    the top speed.
// With "Reduce motion" there is no shake, no flash (the edge fades in and out slowly), no wind
// lines and no wider view; the rest stays, eased. Nothing allocates once the run has begun.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "character/CharacterInputController.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class Camera;

class RunnerFeedback : public Component {
    QMX_COMPONENT(RunnerFeedback)
    Ref<CharacterInputController> controller;
    Ref<ParticleSystem> sparkle;  // emitted at each pickup
    Ref<ParticleSystem> pop;      // one quick swelling flash at each pickup
    Ref<ParticleSystem> dust;     // at the feet on landing
    Ref<ParticleSystem> burst;    // round the hero when a power-up starts
    float laneEaseTime = 0.05f;   // seconds: the time constant the model follows its lane with
    float laneHop = 0.22f;        // the arc's height half-way across a lane
    float laneLean = 14.0f;       // degrees of roll half-way across
    float knockBack = 0.9f;       // units the model is thrown back by a hit
    float knockTime = 0.4f;
    float shakeTime = 0.15f;
    float shakeAmount = 0.12f;
    float flashTime = 0.3f;
    float speedLinesFrom = 0.75f;  // of the way from the lowest to the top speed
    float topSpeedWiden = 5.0f;    // degrees added to the view at the top speed

    // The model's offset from the collider node this frame (tests and the shadow read it).
    glm::vec3 modelOffset() const { return m_Offset; }
    // What the overlay shows this frame: the edge flash's opacity, the wind lines drawn and
    // the "+1" labels alive.
    float flashAlpha() const { return m_FlashAlpha; }
    int speedLineCount() const { return m_LinesDrawn; }
    int floatingLabelCount() const;
    int newestLabelCount() const;  // the pickups the newest label stands for ("+3": 3)

    static void DeclareSettings(Settings<RunnerFeedback>& s) {
        s.Field("controller", &RunnerFeedback::controller)
            .Field("sparkle", &RunnerFeedback::sparkle)
            .Field("pop", &RunnerFeedback::pop)
            .Field("dust", &RunnerFeedback::dust)
            .Field("burst", &RunnerFeedback::burst)
            .Field("laneEaseTime", &RunnerFeedback::laneEaseTime)
            .Field("laneHop", &RunnerFeedback::laneHop)
            .Field("laneLean", &RunnerFeedback::laneLean)
            .Field("knockBack", &RunnerFeedback::knockBack)
            .Field("knockTime", &RunnerFeedback::knockTime)
            .Field("shakeTime", &RunnerFeedback::shakeTime)
            .Field("shakeAmount", &RunnerFeedback::shakeAmount)
            .Field("flashTime", &RunnerFeedback::flashTime)
            .Field("speedLinesFrom", &RunnerFeedback::speedLinesFrom)
            .Field("topSpeedWiden", &RunnerFeedback::topSpeedWiden);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Label {
        glm::vec3 at{0.0f};  // in the runner's space
        float age = -1.0f;   // < 0: free
        int count = 1;       // pickups it stands for ("+3")
    };
    struct Line {
        glm::vec2 from{0.0f};  // 0..1 of the screen
        glm::vec2 dir{0.0f};
        float age = 0.0f, life = 0.0f, length = 0.0f;
    };

    void Reset();
    void React(const RunState& run, Entity& node, float dt);
    void PlaceModel(Entity& node, float dt);
    void MoveCamera(float dt, float speedRatio, bool moving);
    void DrawOverlay(float dt, float speedRatio, bool moving);
    void EmitAt(ParticleSystem* system, const glm::vec3& at, int count);
    float Rand01();

    bool m_Primed = false;
    int32_t m_Lives = 0, m_Fruit = 0, m_Premium = 0;
    size_t m_Powerups = 0;
    bool m_Jumping = false;
    float m_VisualX = 0.0f;
    float m_LaneFrom = 0.0f;  // where the lane change under way began (node x)
    float m_Squash = 0.0f;    // > 0: seconds left of a squash
    float m_Knock = 0.0f;     // seconds since the last hit (< 0: none)
    float m_Shake = 0.0f;     // seconds of shake left
    float m_Flash = -1.0f;    // seconds since the last hit's flash began (< 0: none)
    float m_FlashAlpha = 0.0f;
    int m_LinesDrawn = 0;
    glm::vec3 m_Offset{0.0f};
    Ref<Entity> m_Camera;
    glm::vec3 m_CameraBase{0.0f};
    float m_BaseFov = 0.0f;
    glm::vec3 m_ShadowScale{0.0f};
    std::array<Label, 6> m_Labels{};
    float m_LabelGlyphsPx = -1.0f;  // the label size whose glyphs are baked
    std::array<Line, 18> m_Lines{};
    uint32_t m_Rng = 0x9e3779b9u;  // its own: the run's generator is never drawn from here
};

}  // namespace qmx
