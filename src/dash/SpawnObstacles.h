#pragma once
// Spawns the Level's obstacles at the right edge of the ground (its own entity, whose scale x is
// the play field's width), with a gap that grows with the obstacle's width, the speed and its
// `minGap`. Never the same obstacle three times in a row; fast-only obstacles wait for speed.
#include <array>
#include <string>

#include "dash/Level.h"
#include "dash/ObstacleStuff.h"
#include "platform/data/ComponentMacro.h"

namespace qmx::dash {

class SpawnObstacles : public Component {
    QMX_COMPONENT(SpawnObstacles)
    Ref<Level> level;
    float distance = 0.0f;
    float spawnAt = 0.0f;
    std::array<std::string, 2> obstacleHistory;
    int obstacleHistoryIndex = 0;
    Ref<ObstacleStuff> obstacleStuff;  // of the instance spawned last

    // Index into the Level's obstacles of the next choice, or -1 when none is allowed.
    int Choose();
    Entity* Spawn();

    static void DeclareSettings(Settings<SpawnObstacles>& s);

protected:
    void Start() override;
    void Update() override;

private:
    bool Allowed(const ObstacleStuff& o) const;
    bool m_Warned = false;
};

}  // namespace qmx::dash
