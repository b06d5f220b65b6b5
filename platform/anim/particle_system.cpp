/*
 * Keeps a capped pool of particles and moves it on by a span of time. simulate ages the live ones
 * first, then works out how many the rate owes and spawns them along the emitter's path, each with
 * the age it would have by now; emit adds a burst outside that count. Settings pass through
 * corrected before they are stored, and the rest of the code relies on the ranges it enforces.
 */
#include "platform/anim/particle_system.h"

#include "platform/log/log.h"
#include "platform/scene/component_list.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace eng {

namespace {

// Enough for any screen; a bigger request is a mistake in the data.
constexpr std::size_t kCapacityLimit = 100000;

bool finite(float v) {
    return std::isfinite(v);
}

} // namespace

// A seed of 0 becomes 1, because xorshift never leaves a state of 0 and every draw would be 0.
ParticleSystem::ParticleSystem(const ParticleSettings& settings)
    : m_settings(corrected(settings, "particles")), m_emitting(m_settings.emitting),
      m_random(m_settings.seed ? m_settings.seed : 1) {
    m_particles.reserve(m_settings.maxParticles);
}

void ParticleSystem::onEnable() {
    ComponentList<ParticleSystem>::enter(*this);
}

void ParticleSystem::onDisable() {
    ComponentList<ParticleSystem>::leave(*this);
}

ParticleSettings ParticleSystem::corrected(const ParticleSettings& in, const char* owner) {
    ParticleSettings s = in;
    bool fixed = false;
    auto fix = [&fixed](float& v, float fallback, float lo) {
        if (!finite(v) || v < lo) {
            v = fallback;
            fixed = true;
        }
    };
    if (s.maxParticles > kCapacityLimit) {
        s.maxParticles = kCapacityLimit;
        fixed = true;
    }
    fix(s.rate, 0.0f, 0.0f);
    fix(s.lifetimeMin, 0.0f, 0.0f);
    // The minimum is corrected first because it is the fallback here: 2 with a NaN maximum gives 2
    // to 2. Two valid values in the wrong order, such as 5 and 3, are swapped further down.
    fix(s.lifetimeMax, s.lifetimeMin, 0.0f);
    fix(s.speedMin, 0.0f, 0.0f);
    fix(s.speedMax, s.speedMin, 0.0f);
    fix(s.coneAngle, 0.0f, 0.0f);
    fix(s.startSize, 0.0f, 0.0f);
    fix(s.endSize, 0.0f, 0.0f);
    if (s.lifetimeMax < s.lifetimeMin) {
        std::swap(s.lifetimeMin, s.lifetimeMax);
        fixed = true;
    }
    if (s.speedMax < s.speedMin) {
        std::swap(s.speedMin, s.speedMax);
        fixed = true;
    }
    s.coneAngle = std::min(s.coneAngle, 180.0f);
    // Any finite acceleration may stand, negative too, so the lower bound of minus infinity leaves
    // only the finite test at work.
    for (float* v : {&s.acceleration.x, &s.acceleration.y, &s.acceleration.z})
        fix(*v, 0.0f, -INFINITY);
    if (fixed)
        log::warn("particles: settings of '{}' were out of range and have been corrected", owner);
    return s;
}

void ParticleSystem::setSettings(const ParticleSettings& settings) {
    m_settings = corrected(settings, gameObject().name().c_str());
    m_emitting = m_settings.emitting;
    // Cuts from the end of the list, which is not sorted by age. Survivors keep their velocity and
    // lifetime, but take size and colour from the new settings at the next simulate.
    if (m_particles.size() > m_settings.maxParticles)
        m_particles.resize(m_settings.maxParticles);
    if (m_particles.capacity() < m_settings.maxParticles)
        m_particles.reserve(m_settings.maxParticles);
}

float ParticleSystem::random01() {
    // xorshift32: small, fast, and the same everywhere.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    // A float holds 24 bits exactly, so the top 24 are used and the result stays below 1.
    return static_cast<float>(m_random >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::updateLook(Particle& p) const {
    const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    p.size = m_settings.startSize + (m_settings.endSize - m_settings.startSize) * t;
    p.color = glm::mix(m_settings.startColor, m_settings.endColor, t);
}

void ParticleSystem::spawn(const glm::vec3& at, float age) {
    if (m_particles.size() >= m_settings.maxParticles) {
        ++m_dropped;
        return;
    }
    // A direction in the cone around local +z, uniform over the cap of the sphere.
    const float cosMax = std::cos(glm::radians(m_settings.coneAngle));
    // Equal steps in the cosine cover equal areas of the sphere; drawing the angle evenly would
    // crowd the axis. coneAngle is measured from the axis: 0 gives straight along +z, 90 a half
    // sphere, 180 the whole.
    const float cosTheta = 1.0f - random01() * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random01() * glm::two_pi<float>();
    const glm::vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    const float speed = m_settings.speedMin + (m_settings.speedMax - m_settings.speedMin) * random01();
    Particle p;
    p.lifetime = m_settings.lifetimeMin + (m_settings.lifetimeMax - m_settings.lifetimeMin) * random01();
    p.velocity = transform().transformDirection(local) * speed;
    p.age = age;
    p.position = at + p.velocity * age;
    p.velocity += m_settings.acceleration * age;
    if (p.age >= p.lifetime)
        return; // born and gone within the frame
    updateLook(p);
    m_particles.push_back(p);
}

void ParticleSystem::emit(int count) {
    const glm::vec3 at = transform().position();
    for (int i = 0; i < count; ++i)
        spawn(at, 0.0f);
}

void ParticleSystem::clear() {
    m_particles.clear();
    m_owed = 0.0;
}

void ParticleSystem::simulate(float seconds) {
    if (!finite(seconds) || seconds <= 0.0f)
        return;
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // i stays put, because the particle moved into this slot has not been aged yet.
            p = m_particles.back(); // order does not matter to the renderer
            m_particles.pop_back();
            continue;
        }
        p.velocity += m_settings.acceleration * seconds;
        p.position += p.velocity * seconds;
        updateLook(p);
        ++i;
    }

    const glm::vec3 now = transform().position();
    const glm::vec3 before = m_hasLastEmitter ? m_lastEmitter : now;
    // Recorded even while not emitting, so switching on later does not draw a trail from where
    // emission last stopped. The first call has no earlier position and uses the present one.
    m_lastEmitter = now;
    m_hasLastEmitter = true;
    if (!m_emitting)
        return;
    m_owed += static_cast<double>(m_settings.rate) * seconds;
    const int count = static_cast<int>(m_owed);
    // The fraction is carried over: at rate 10 and 0.25 seconds, 2.5 are owed, 2 spawn and 0.5
    // stays, so the next step spawns 3.
    m_owed -= count;
    // Spread over the frame along the emitter's path, so a fast emitter leaves a trail, not clumps.
    for (int k = 0; k < count; ++k) {
        // With count 2, born is 0.5 and 1, so in a step of 0.25 seconds the ages are 0.125 and 0.
        // Spawning after the loop above keeps these from being aged twice.
        const float born = (static_cast<float>(k) + 1.0f) / static_cast<float>(count); // of the frame
        spawn(glm::mix(before, now, born), (1.0f - born) * seconds);
    }
}

void ParticleSystem::onUpdate() {
    simulate(scene().time().deltaTime());
}

} // namespace eng
