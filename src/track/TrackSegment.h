#pragma once
// A piece of track: on the root of every segment template. Its path (the children of
// `pathParent`, in order) is the centre line of the three lanes; obstacles go at
// `obstaclePositions` along it. Everything attached under the segment is its own and goes
// with it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/data/ComponentMacro.h"
#include "platform/data/TemplateRef.h"

namespace qmx {

class TrackManager;

class TrackSegment : public Component {
    QMX_COMPONENT(TrackSegment)
    Ref<Entity> pathParent;
    Ref<TrackManager> manager;               // set at spawn
    Entity* objectRoot = nullptr;            // "ObjectRoot": obstacles go under it
    Entity* collectibleTransform = nullptr;  // "Collectibles" under objectRoot: pooled coins only
    bool hasCoins = true;
    std::vector<TemplateRef> possibleObstacles;  // templates with an Obstacle component
    std::vector<float> obstaclePositions;        // normalised positions along the path

    float worldLength() const { return m_WorldLength; }
    // Position and rotation at normalised position t (clamped to [0, 1]); t is spread evenly
    // over the intervals between points.
    void GetPointAt(float t, glm::vec3& pos, glm::quat& rot) const;
    void GetPointAtInWorldUnit(float wt, glm::vec3& pos, glm::quat& rot) const {
        GetPointAt(wt / m_WorldLength, pos, rot);
    }
    // Gives the pooled coins still attached back to the pool, then destroys the segment.
    void Cleanup();
    void UpdateWorldLength();

    static void DeclareSettings(Settings<TrackSegment>& s);

protected:
    void Awake() override;

private:
    float m_WorldLength = 0.0f;
};

}  // namespace qmx
