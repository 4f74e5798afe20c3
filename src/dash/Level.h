#pragma once
// The run of the jump-and-duck mode: world speed, distance (the score) and the obstacle
// templates the spawner draws from. One per scene, on the main camera's entity.
#include <string>
#include <vector>

#include "platform/data/ComponentMacro.h"
#include "platform/data/Template.h"

namespace qmx::dash {

class Level : public Component {
    QMX_COMPONENT(Level)
    std::vector<std::string> obstacles;  // template names
    float mainSpeed = 10.0f;
    float maxSpeed = 10.0f;
    float acceleration = 10.0f;
    float distanceRan = 0.0f;

    float getDistance() const { return distanceRan; }
    // Bound to the restart panel's buttons.
    void RestartGame();
    void MainMenu();

    // The templates of `obstacles`, resolved once (missing ones are logged and left out).
    const std::vector<const Template*>& ObstacleTemplates();
    // The Level on the main camera's entity (else the first one).
    static Level* Main();
    // The distance of the last Level destroyed (read by those destroyed after it).
    static float s_LastDistanceRan;

    static void DeclareSettings(Settings<Level>& s);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<const Template*> m_Templates;
    bool m_Resolved = false;
};

}  // namespace qmx::dash
