#pragma once
// Particle effects drawn by a pool of child entities with a MeshRenderer (default: an unlit
// "quad") or a SpriteRenderer, so every render back end draws them. The pool is made once,
// when the system first plays or emits (maxParticles children named "Particle", hidden
// while unused); after that a frame allocates nothing.
//
// While playing, particles are emitted at emissionRate a second plus a burst at each start
// of the duration; a looping system starts over after `duration`, another stops emitting
// and, once its last particle has died, runs its stopAction (none, disable the entity, or
// destroy it). Each particle flies from the emitter in `direction` within a cone of
// `spread` degrees, falls with gravityModifier x 9.81 m/s², and goes from its start size
// and colour to endSize x size and (with useEndColor) endColor. Scaled time. Randomness
// comes from the system's own generator (the game's seeded sequence is not touched).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/data/ComponentType.h"
#include "platform/render/Material.h"

namespace qmx {

class Entity;
class MeshRenderer;
class SpriteRenderer;

enum class ParticleStopAction { None, Disable, Destroy };
enum class ParticleSpace { Local, World };
template <>
struct EnumNames<ParticleStopAction> {
    static constexpr const char* const names[] = {"None", "Disable", "Destroy"};
    static constexpr int count = 3;
};
template <>
struct EnumNames<ParticleSpace> {
    static constexpr const char* const names[] = {"Local", "World"};
    static constexpr int count = 2;
};

class ParticleSystem : public Component {
    QMX_COMPONENT(ParticleSystem)
public:
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startLifetimeSpread = 0.0f;  // ± seconds
    float startSpeed = 5.0f;
    float startSpeedSpread = 0.0f;
    float startSize = 1.0f;
    float startSizeSpread = 0.0f;
    glm::vec4 startColor{1.0f};
    bool useEndColor = false;
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float endSize = 1.0f;  // multiplier reached at the end of life
    float gravityModifier = 0.0f;
    float emissionRate = 10.0f;
    int burst = 0;  // particles at each start of the duration
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spread = 25.0f;  // cone half-angle, degrees
    float radius = 0.0f;   // emitted from a sphere of this radius
    int maxParticles = 50;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;
    std::string mesh = "quad";  // empty: draw `sprite`
    Material material{glm::vec4(1.0f), "", false, true, false, glm::vec4(0.0f)};
    std::string sprite;
    glm::vec4 spriteRect{0.0f};
    float pixelsPerUnit = 16.0f;
    int seed = 0;  // 0: from the entity's name

    static void DeclareSettings(Settings<ParticleSystem>& s);

    void Play();
    // Stops emitting; live particles play out (clear: they vanish now).
    void Stop(bool clear = false);
    void Clear();
    // Spawns n particles now (playing or not), as far as the pool allows.
    void Emit(int n);

    bool isPlaying() const { return m_Emitting; }
    bool isEmitting() const { return m_Emitting; }
    // Not emitting and no particle alive.
    bool isStopped() const { return !m_Emitting && m_Alive == 0; }
    int particleCount() const { return m_Alive; }
    float time() const { return m_Time; }
    int PoolSize() const { return static_cast<int>(m_Particles.size()); }

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Particle {
        bool alive = false;
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        Ref<Entity> node;
        Ref<MeshRenderer> meshRenderer;
        Ref<SpriteRenderer> spriteRenderer;
    };
    void Warm();
    void Spawn();
    void Simulate(float dt);
    void Show(Particle& p, bool visible);
    float Rand01();
    float Spread(float base, float spreadAmount);

    std::vector<Particle> m_Particles;
    int m_Alive = 0;
    bool m_Emitting = false;
    bool m_Ran = false;  // played or emitted since the last stop action
    float m_Time = 0.0f;
    float m_EmitCarry = 0.0f;
    uint32_t m_Rng = 0;
};

}  // namespace qmx
