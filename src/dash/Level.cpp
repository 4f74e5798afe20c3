/*
 * Keeps the run's speed and distance, which other components read straight from its public fields.
 * Update adds distance before it raises the speed, so a frame counts at the speed it began with.
 * On destruction the distance goes to a static, where Scores can still read it.
 */
#include "dash/Level.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/render/Camera.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(Level)

void Level::DeclareSettings(Settings<Level>& s) {
    s.Field("obstacles", &Level::obstacles)
        .Field("mainSpeed", &Level::mainSpeed)
        .Field("maxSpeed", &Level::maxSpeed)
        .Field("acceleration", &Level::acceleration);
}

float Level::s_LastDistanceRan = 0.0f;

void Level::Awake() {
    distanceRan = 0.0f;
}

void Level::Update() {
    // A quarter of speed times time: at a steady mainSpeed of 10, four seconds add 10 * 4 * 0.25 =
    // 10.
    distanceRan += mainSpeed * Time::deltaTime * 0.25f;
    // A whole step per frame, not scaled by frame time: the scene tunes it for 30 frames/s.
    // Held (waiting for the first tap, paused): no step at all.
    if (Time::deltaTime > 0.0f && mainSpeed < maxSpeed) mainSpeed += acceleration;
}

void Level::OnDestroy() {
    s_LastDistanceRan = distanceRan;
}

void Level::RestartGame() {
    Engine::Current().LoadScene("Qmx_Game");
    Time::timeScale = 1.0f;
}

void Level::MainMenu() {
    Engine::Current().LoadScene("Qmx_Main");
}

const std::vector<const Template*>& Level::ObstacleTemplates() {
    if (!m_Resolved) {
        // Set before the search, so an empty result is kept too and later changes to obstacles
        // have no effect.
        m_Resolved = true;
        for (const std::string& name : obstacles)
            if (const Template* t = TemplateLibrary::Get().Find(name)) m_Templates.push_back(t);
    }
    return m_Templates;
}

Level* Level::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    if (Camera* cam = Camera::Main())
        if (Level* l = cam->GetEntity()->GetComponent<Level>()) return l;
    return Engine::Current().FindObjectOfType<Level>();
}

}  // namespace qmx::dash
