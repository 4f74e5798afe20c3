/*
 * Emits, moves and retires particles drawn by a fixed pool of child entities. Play and Emit build
 * the pool through Warm and then call Spawn, which claims a dead slot and shows it. LateUpdate
 * spends the frame's emission budget, then Simulate ages, moves and colours the live slots and
 * frees the expired ones. The alive flags and m_Alive must change together, because isStopped, and
 * with it the stop action, relies on the count.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ParticleSystem)

namespace {
// Each particle is an entity made up front: past this a system is a fault of its file.
constexpr int k_PoolLimit = 1000;
}  // namespace

void ParticleSystem::DeclareSettings(Settings<ParticleSystem>& s) {
    s.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startLifetimeSpread", &ParticleSystem::startLifetimeSpread)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSpeedSpread", &ParticleSystem::startSpeedSpread)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startSizeSpread", &ParticleSystem::startSizeSpread)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("useEndColor", &ParticleSystem::useEndColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burst", &ParticleSystem::burst)
        .Field("direction", &ParticleSystem::direction)
        .Field("spread", &ParticleSystem::spread)
        .Field("radius", &ParticleSystem::radius)
        .Field("maxParticles", &ParticleSystem::maxParticles, Within<int>{0, k_PoolLimit})
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("stopAction", &ParticleSystem::stopAction)
        .Field("mesh", &ParticleSystem::mesh)
        .Field("material", &ParticleSystem::material)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("spriteRect", &ParticleSystem::spriteRect)
        .Field("pixelsPerUnit", &ParticleSystem::pixelsPerUnit)
        .Field("seed", &ParticleSystem::seed);
}

namespace {
constexpr float k_Gravity = 9.81f;
constexpr float k_DegToRad = 3.14159265f / 180.0f;
}  // namespace

// A xorshift generator that yields 0 to 1, both ends included. State 0 means unseeded, and
// xorshift could never leave it, so the name hash has its low bit set. The same seed or entity
// name therefore repeats the same sequence.
float ParticleSystem::Rand01() {
    if (m_Rng == 0) {
        uint32_t h = 2166136261u;
        for (char c : GetEntity()->name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
        m_Rng = seed != 0 ? static_cast<uint32_t>(seed) : (h | 1u);
    }
    m_Rng ^= m_Rng << 13;
    m_Rng ^= m_Rng >> 17;
    m_Rng ^= m_Rng << 5;
    // The top 24 bits fit a float exactly, so the largest value, 16777215, gives exactly 1.
    return static_cast<float>(m_Rng >> 8) / 16777215.0f;
}

// Uniform within base ± amount: base 1 and amount 0.25 give 0.75 to 1.25. A zero amount draws no
// random number, so turning a spread on shifts all later draws.
float ParticleSystem::Spread(float base, float amount) {
    return amount == 0.0f ? base : base + (Rand01() * 2.0f - 1.0f) * amount;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Warm() {
    // Settings are copied into the children once, so later changes to mesh, sprite or maxParticles
    // do not reach a pool that already exists.
    if (!m_Particles.empty()) return;
    // Clamped here too, since code can set the public field directly; a negative size would become
    // huge in the cast.
    int n = std::clamp(maxParticles, 0, k_PoolLimit);
    m_Particles.resize(static_cast<size_t>(n));
    Engine& engine = Engine::Current();
    for (Particle& p : m_Particles) {
        Entity* e = engine.CreateEntity("Particle", GetEntity());
        e->layer = GetEntity()->layer;
        p.node = e;
        if (!mesh.empty()) {
            MeshRenderer* r = e->AddComponent<MeshRenderer>();
            r->mesh = mesh;
            r->material = material;
            r->visible = false;
            p.meshRenderer = r;
        } else {
            SpriteRenderer* r = e->AddComponent<SpriteRenderer>();
            r->sprite = sprite;
            r->rect = spriteRect;
            r->pixelsPerUnit = pixelsPerUnit;
            r->visible = false;
            p.spriteRenderer = r;
        }
    }
}

void ParticleSystem::Play() {
    Warm();
    // Playing again while emitting changes nothing; a restart needs Stop first.
    if (m_Emitting) return;
    m_Emitting = true;
    m_Ran = true;
    m_Time = 0.0f;
    m_EmitCarry = 0.0f;
    Emit(burst);
}

void ParticleSystem::Stop(bool clear) {
    m_Emitting = false;
    if (clear) Clear();
}

// Hides live particles but leaves m_Emitting alone, so a playing system goes on spawning.
void ParticleSystem::Clear() {
    for (Particle& p : m_Particles)
        if (p.alive) Show(p, false);
    m_Alive = 0;
}

void ParticleSystem::Emit(int n) {
    Warm();
    m_Ran = true;
    for (int i = 0; i < n; ++i) Spawn();
}

void ParticleSystem::Show(Particle& p, bool visible) {
    p.alive = visible;
    if (MeshRenderer* r = p.meshRenderer.Get()) r->visible = visible;
    if (SpriteRenderer* r = p.spriteRenderer.Get()) r->visible = visible;
}

void ParticleSystem::Spawn() {
    Particle* slot = nullptr;
    for (Particle& p : m_Particles)
        if (!p.alive) {
            slot = &p;
            break;
        }
    if (!slot) return;  // the pool is full: like a particle limit
    // A direction inside the cone around `direction`.
    glm::vec3 axis = glm::length(direction) > 0.0f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    // A near-vertical axis is almost parallel to the y axis, and normalizing their tiny cross
    // product would be unstable, so x is used instead. The default direction gives side (1,0,0)
    // and up (0,0,1).
    glm::vec3 side = std::abs(axis.y) < 0.99f ? glm::normalize(glm::cross(axis, glm::vec3(0, 1, 0)))
                                              : glm::vec3(1, 0, 0);
    glm::vec3 up = glm::cross(side, axis);
    float tilt = Rand01() * spread * k_DegToRad;
    float turn = Rand01() * 6.2831853f;
    glm::vec3 dir =
        std::cos(tilt) * axis + std::sin(tilt) * (std::cos(turn) * side + std::sin(turn) * up);
    glm::vec3 offset(0.0f);
    if (radius > 0.0f)
        offset = glm::vec3(Rand01() * 2 - 1, Rand01() * 2 - 1, Rand01() * 2 - 1) * radius;

    Entity* self = GetEntity();
    if (simulationSpace == ParticleSpace::World) {
        slot->position = self->TransformPoint(offset);
        slot->velocity = self->TransformDirection(dir) * Spread(startSpeed, startSpeedSpread);
    } else {
        slot->position = offset;
        slot->velocity = dir * Spread(startSpeed, startSpeedSpread);
    }
    slot->age = 0.0f;
    // The floor keeps age / lifetime finite and lets a new particle survive the zero-length step
    // below.
    slot->lifetime = std::max(0.01f, Spread(startLifetime, startLifetimeSpread));
    slot->size = std::max(0.0f, Spread(startSize, startSizeSpread));
    Show(*slot, true);
    ++m_Alive;
    // With dt 0 the other live particles neither age nor move.
    Simulate(0.0f);  // placed and coloured at once
}

void ParticleSystem::Simulate(float dt) {
    glm::vec3 gravity(0.0f, -k_Gravity * gravityModifier, 0.0f);
    // Local positions turn with the emitter, so world-down gravity is brought into its frame: an
    // emitter turned +90 degrees about z gets gravity along its own -x.
    if (simulationSpace == ParticleSpace::Local)
        gravity = glm::inverse(GetEntity()->Rotation()) * gravity;
    for (Particle& p : m_Particles) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.lifetime) {
            Show(p, false);
            --m_Alive;
            continue;
        }
        // Velocity is updated before position, so this frame's gravity already affects the move.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float f = p.age / p.lifetime;
        Entity* e = p.node.Get();
        if (!e) continue;
        if (simulationSpace == ParticleSpace::World)
            e->SetPosition(p.position);
        else
            e->SetLocalPosition(p.position);
        // Scales linearly from 1 to endSize: size 2 with endSize 0 is 1 at half life.
        float s = p.size * (1.0f + (endSize - 1.0f) * f);
        e->SetLocalScale(glm::vec3(s));
        glm::vec4 c = useEndColor ? glm::mix(startColor, endColor, f) : startColor;
        if (MeshRenderer* r = p.meshRenderer.Get()) r->material.color = c;
        if (SpriteRenderer* r = p.spriteRenderer.Get()) r->color = c;
    }
}

void ParticleSystem::LateUpdate() {
    float dt = Time::deltaTime;
    if (m_Emitting) {
        m_Time += dt;
        float emitDt = dt;
        if (m_Time >= duration) {
            if (loop && duration > 0.0f) {
                // Keeps the overshoot, so loops do not drift: 5.01 s of a 5 s duration continues
                // at 0.01.
                m_Time = std::fmod(m_Time, duration);
                Emit(burst);
            } else {
                // Only the part of the frame before the end emits: reaching 5.02 of 5 s takes 0.02
                // s off.
                emitDt -= m_Time - duration;
                m_Emitting = false;
            }
        }
        // Fractions carry over between frames: at 10 a second and 1/30 s steps, about every third
        // frame spawns one.
        m_EmitCarry += emissionRate * std::max(0.0f, emitDt);
        int n = static_cast<int>(m_EmitCarry);
        m_EmitCarry -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) Spawn();
    }
    Simulate(dt);
    if (m_Ran && isStopped()) {
        // Cleared before the action so it runs once; the next Play or Emit arms it again.
        m_Ran = false;
        if (stopAction == ParticleStopAction::Destroy)
            Engine::Current().Destroy(GetEntity());
        else if (stopAction == ParticleStopAction::Disable)
            GetEntity()->SetActive(false);
    }
}

}  // namespace qmx
