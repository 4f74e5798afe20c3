#pragma once
// Spawns a cloud at the right edge of the ground now and then (every 412 to 1612 units of the
// world's travel), at a random height between the two limits.
#include <string>

#include "dash/Level.h"
#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

class SpawnClouds : public Component {
    QMX_COMPONENT(SpawnClouds)
    Ref<Level> level;
    std::string cloud;  // template name
    float minimumCloudHeight = 1.0f;
    float maximumCloudHeight = 1.0f;
    float distance = 0.0f;
    float spawnAt = 0.0f;

    Entity* Spawn();

    static void DeclareSettings(Settings<SpawnClouds>& s);

protected:
    void Start() override;
    void Update() override;

private:
    const Template* m_Cloud = nullptr;
};

}  // namespace qmx::dash
