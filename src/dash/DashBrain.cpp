// The bot's way of playing jump-and-duck: watch the nearest obstacle ahead of the hero; jump a
// low one when it is a short time away at the current speed, duck under one that flies at head
// height, and let high fliers pass. It plays through the same "Jump" button and "Vertical"
// axis as a player's keys.
#include "dash/DashFlow.h"
#include "dash/HitObstacles.h"
#include "dash/JumpAndDuck.h"
#include "dash/Level.h"
#include "dash/ObstacleStuff.h"
#include "platform/core/Engine.h"
#include "platform/input/AutoPlay.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/2d/Collider2D.h"

namespace qmx::dash {
namespace {

class DashBrain final : public AutoPlayBrain {
public:
    // Seconds of approach at which the hero leaves the ground or ducks.
    static constexpr float k_JumpLead = 0.16f;
    static constexpr float k_DuckLead = 0.25f;

    const char* Name() const override { return "jump-and-duck"; }
    int Priority() const override { return 10; }

    bool Wants() override {
        if (!Engine::HasCurrent() || !Level::Main()) return false;
        HitObstacles* hit = Engine::Current().FindObjectOfType<HitObstacles>();
        m_Hero = Engine::Current().FindObjectOfType<JumpAndDuck>();
        return m_Hero && !(hit && hit->gameOver);
    }

    void Think(VirtualInput& input) override {
        // The mode waits for a first tap: the bot starts it as a player would.
        if (DashFlow::Waiting()) {
            input.PressKey(Key::Space);
            return;
        }
        JumpAndDuck* hero = m_Hero;
        BoxCollider2D* stand = hero->standingCollider.Get();
        BoxCollider2D* duck = hero->duckingCollider.Get();
        if (!stand) return;
        Bounds2D standBox = stand->Bounds();
        float duckTop = duck ? duck->Bounds().Max().y : standBox.center.y;
        float speed = Level::Main()->mainSpeed;

        // The nearest obstacle whose far edge is still ahead of the hero's back.
        m_Obstacles.clear();
        Engine::Current().FindObjectsOfType(m_Obstacles);
        const BoxCollider2D* nearest = nullptr;
        float nearestGap = 1e9f;
        for (ObstacleStuff* o : m_Obstacles) {
            auto* box = o->GetEntity()->GetComponentInChildren<BoxCollider2D>();
            if (!box) continue;
            Bounds2D b = box->Bounds();
            if (b.Max().x < standBox.Min().x) continue;
            float gap = b.Min().x - standBox.Max().x;
            if (gap < nearestGap) {
                nearestGap = gap;
                nearest = box;
            }
        }
        if (!nearest) return;
        Bounds2D b = nearest->Bounds();
        if (b.Min().y >= standBox.Max().y) return;  // flies over the hero's head
        if (b.Min().y > duckTop) {
            // Head height: duck until it has gone past.
            if (nearestGap < speed * k_DuckLead && hero->grounded) {
                float pass = (nearestGap + b.size.x + standBox.size.x) / std::max(speed, 1.0f);
                input.HoldKey(Key::Down, static_cast<int>(pass * 30.0f) + 3);
            }
            return;
        }
        if (nearestGap < speed * k_JumpLead && hero->grounded && !hero->ducking)
            input.PressKey(Key::Space);
    }

private:
    JumpAndDuck* m_Hero = nullptr;
    std::vector<ObstacleStuff*> m_Obstacles;
};

const AutoPlay::Registrar s_Brain(std::make_unique<DashBrain>());

}  // namespace
}  // namespace qmx::dash
