#pragma once
// A piece of track: on the root of every segment template. Its path (the children of
// `pathParent`, in order) is the centre line of the three lanes; obstacles go at
// `obstaclePositions` along it. What the run places on it goes with it, or is stripped off when
// the segment is kept for reuse (SegmentPool).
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
    // The segment is complete (its scenery merged): what is attached to its root from now on
    // was placed by the run, not part of it.
    void MarkBuilt() { m_OwnChildren = GetEntity()->ChildCount(); }
    bool IsBuilt() const { return m_OwnChildren != k_NotBuilt; }
    // Back to how it was built: the pooled coins go back to their pool; obstacles under
    // objectRoot and pick-ups placed on the root are detached and destroyed.
    void Strip();
    void UpdateWorldLength();

    static void DeclareSettings(Settings<TrackSegment>& s);

protected:
    void Awake() override;

private:
    static constexpr size_t k_NotBuilt = static_cast<size_t>(-1);
    void ReturnCoins();
    float m_WorldLength = 0.0f;
    size_t m_OwnChildren = k_NotBuilt;
};

}  // namespace qmx
