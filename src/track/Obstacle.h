#pragma once
// Base of the track obstacles. `Spawn` is called on the obstacle template's own component (the
// prototype, never an instance) with the template it belongs to: it makes the instance or
// instances, places them on the segment and attaches them under its ObjectRoot. `Impacted` is
// called on the instance the character ran into, after its collider was switched off.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class TrackSegment;
class Template;

class Obstacle : public Component {
public:
    AudioClipPtr impactedSound;  // optional

    virtual void Spawn(TrackSegment& segment, float t, const Template& source) = 0;
    virtual void Impacted();

    // The lane spacing of the segment's track manager (1 without one).
    static float LaneOffset(const TrackSegment& segment);
    // A new instance of `source` at (pos, rot), attached under the segment's ObjectRoot.
    static Entity* Place(TrackSegment& segment, const Template& source, const glm::vec3& pos,
                         const glm::quat& rot);

protected:
    template <class T>
    static void DeclareObstacle(Settings<T>& s) {
        s.Field("impactedSound", &Obstacle::impactedSound);
    }
};

// One instance on the path centre; the template itself spans every lane.
class AllLaneObstacle : public Obstacle {
    QMX_COMPONENT(AllLaneObstacle)
    void Spawn(TrackSegment& segment, float t, const Template& source) override;
    static void DeclareSettings(Settings<AllLaneObstacle>& s);
};

// One or two instances, each in its own lane; never all three.
class SimpleBarricade : public Obstacle {
    QMX_COMPONENT(SimpleBarricade)
    static constexpr int k_MinObstacleCount = 1;
    static constexpr int k_MaxObstacleCount = 2;
    static constexpr int k_LeftMostLaneIndex = -1;
    static constexpr int k_RightMostLaneIndex = 1;
    void Spawn(TrackSegment& segment, float t, const Template& source) override;
    static void DeclareSettings(Settings<SimpleBarricade>& s);
};

}  // namespace qmx
