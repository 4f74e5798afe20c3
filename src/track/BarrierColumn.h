#pragma once
// The all-lane barriers passing below the jumping runner: a column whose top is at the
// runner's position, as tall and wide as its collider box grown by an offset (a thin column
// reaching two units above it). Each barrier counts once per run, however many frames it
// stays below. The track writes the count into the run record for the barrier missions.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Object.h"

namespace qmx {

class CharacterInputController;
class Collider;

class BarrierColumn {
public:
    static constexpr int k_HitColliderCount = 8;
    // Added to the runner's collider box.
    static constexpr glm::vec3 k_CharacterColliderSizeOffset{-0.3f, 2.0f, -0.3f};

    BarrierColumn();
    // A new run: nothing seen yet.
    void Reset() { m_Previous = {}; }
    // The barriers found below the runner this frame that were not the last one seen.
    int CountNew(const CharacterInputController& runner);

private:
    // The barrier seen last, so that one barrier counts once however long it stays below.
    ObjectId m_Previous;
    // Filled by the box query each frame; sized once.
    std::vector<Collider*> m_Hits;
};

}  // namespace qmx
