// The bot's way of playing the lane runner: look a little way down each lane for obstacles;
// for the nearest one in the runner's own lane, jump it when it is low, slide under it when it
// is high, and otherwise move to a lane that is clear. It plays through the same swipes and
// taps as a player's finger.
#include <array>

#include "character/CharacterInputController.h"
#include "platform/input/AutoPlay.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Physics.h"
#include "track/TrackManager.h"

namespace qmx {
namespace {

class RunnerBrain final : public AutoPlayBrain {
public:
    static constexpr float k_LookAhead = 0.9f;   // seconds of track ahead that it watches
    static constexpr float k_LowTop = 0.65f;     // obstacles lower than this are jumped
    static constexpr float k_HighBottom = 0.7f;  // obstacles higher than this are slid under
    static constexpr float k_SwipePixels = 220.0f;

    const char* Name() const override { return "runner"; }
    int Priority() const override { return 20; }

    bool Wants() override {
        TrackManager* track = TrackManager::instance();
        if (!track || !track->isMoving()) return false;
        m_Controller = track->characterController.Get();
        return m_Controller && m_Controller->GetEntity()->ActiveInHierarchy() &&
               m_Controller->currentLife() > 0;
    }

    void Think(VirtualInput& input) override {
        TrackManager* track = TrackManager::instance();
        CharacterInputController& c = *m_Controller;
        Entity& runner = *c.GetEntity();
        float speed = std::max(track->speed(), 1.0f);
        float reach = speed * k_LookAhead;
        int lane = c.currentLane();

        std::array<Ahead, 3> lanes;
        // Its own lane is watched wider: creatures that patrol across lanes come in sideways.
        for (int l = 0; l < 3; ++l)
            lanes[l] = Look(runner, track->laneOffset * (l - 1), reach, l == lane ? 0.6f : 0.3f);
        const Ahead& mine = lanes[lane];
        if (!mine.found) return;

        float jump = c.jumpLength * (1.0f + track->speedRatio());
        if (mine.top < k_LowTop) {
            // Leave the ground so that the top of the arc comes over the obstacle.
            if (!c.isJumping() && mine.distance < jump * 0.5f - 0.2f)
                input.Tap(VirtualInput::ScreenCentre());
            return;
        }
        if (mine.bottom > k_HighBottom) {
            if (!c.isSliding() && mine.distance < speed * 0.3f)
                input.Swipe({1.0f, 0.0f}, k_SwipePixels);
            return;
        }
        // Something to go round: the nearest clear lane (the middle one first), passing
        // through the lane between when that one's obstacle is still far enough off.
        auto clear = [&](int l) {
            return !lanes[l].found || lanes[l].distance > mine.distance + 1.0f;
        };
        for (int to : {1, 0, 2}) {
            if (to == lane || !clear(to)) continue;
            int step = to < lane ? -1 : 1;
            const Ahead& next = lanes[lane + step];
            if (lane + step != to && next.found && next.distance < speed * 0.3f + 0.6f) continue;
            // Swiping up moves to the lane below in number.
            input.Swipe({0.0f, step < 0 ? 1.0f : -1.0f}, k_SwipePixels);
            return;
        }
        // Walled in: jump if it can be cleared at all.
        if (!c.isJumping() && mine.distance < jump * 0.5f) input.Tap(VirtualInput::ScreenCentre());
    }

private:
    struct Ahead {
        bool found = false;
        float distance = 0.0f;  // from the runner to the obstacle's near side
        float bottom = 0.0f;    // heights above the runner's feet
        float top = 0.0f;
    };

    // The nearest obstacle in a lane (x along the runner's right), within reach.
    Ahead Look(Entity& runner, float x, float reach, float halfWidth) {
        glm::vec3 forward = runner.Forward(), right = runner.Right();
        glm::vec3 feet = runner.Position();
        glm::vec3 centre = feet + right * x + forward * (0.4f + reach * 0.5f) + glm::vec3(0, 1, 0);
        int n = Physics::OverlapBox(centre, {halfWidth, 1.0f, reach * 0.5f}, runner.Rotation(),
                                    m_Hits.data(), static_cast<int>(m_Hits.size()),
                                    1u << CharacterCollider::k_ObstacleLayerIndex);
        Ahead best;
        for (int i = 0; i < n; ++i) {
            Bounds b = m_Hits[i]->WorldBounds();
            glm::vec3 mid = (b.min + b.max) * 0.5f;
            float along =
                glm::dot(mid - feet, forward) - glm::dot((b.max - b.min) * 0.5f, glm::abs(forward));
            if (best.found && along >= best.distance) continue;
            best = {true, along, b.min.y - feet.y, b.max.y - feet.y};
        }
        return best;
    }

    CharacterInputController* m_Controller = nullptr;
    std::array<Collider*, 16> m_Hits{};
};

const AutoPlay::Registrar s_Brain(std::make_unique<RunnerBrain>());

}  // namespace
}  // namespace qmx
