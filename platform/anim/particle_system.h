// A particle emitter: while emission is on it sends out particles from its object's position in a
// cone around the object's forward axis; each lives out its time in world space, growing or
// shrinking and changing colour over its life. The live particles are kept in a buffer sized once,
// for the renderer to draw.
#pragma once

#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace eng {

struct ParticleSettings {
    std::size_t maxParticles = 256;
    float rate = 50.0f; // particles per second while emission is on
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
    float speedMin = 2.0f, speedMax = 4.0f;
    float coneAngle = 15.0f; // degrees from the forward axis
    float startSize = 0.3f, endSize = 0.0f;
    glm::vec4 startColor{1.0f, 0.85f, 0.3f, 1.0f};
    glm::vec4 endColor{1.0f, 0.2f, 0.0f, 0.0f};
    glm::vec3 acceleration{0.0f}; // world, for instance gravity on sparks
    bool emitting = true;         // emission on from the start
    std::uint32_t seed = 1;       // the same seed gives the same particles
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.0f;
    glm::vec4 color{1.0f};
};

class ParticleSystem final : public Component {
public:
    explicit ParticleSystem(const ParticleSettings& settings = {});

    const ParticleSettings& settings() const { return m_settings; }
    // Out-of-range values are corrected with a log line (a negative rate is 0, lifetimes and speeds
    // are ordered, ...). Particles beyond a smaller capacity are dropped.
    void setSettings(const ParticleSettings& settings);

    // Only emission is switched: particles in flight live out their time.
    bool emissionEnabled() const { return m_emitting; }
    void setEmissionEnabled(bool on) { m_emitting = on; }
    // Sends out `count` particles at once, emission on or off, as far as capacity allows.
    void emit(int count);
    void clear();

    std::span<const Particle> particles() const { return {m_particles.data(), m_particles.size()}; }
    std::size_t aliveCount() const { return m_particles.size(); }
    // Particles that found the buffer full.
    std::uint64_t droppedCount() const { return m_dropped; }

    // Advances by `seconds`; the frame update does this with the frame time.
    void simulate(float seconds);

    void onUpdate() override;
    // Joins and leaves the scene's list of particle systems that are drawn.
    void onEnable() override;
    void onDisable() override;

private:
    static ParticleSettings corrected(const ParticleSettings& s, const char* owner);
    void spawn(const glm::vec3& at, float age);
    float random01();
    void updateLook(Particle& p) const;

    ParticleSettings m_settings;
    std::vector<Particle> m_particles;
    bool m_emitting;
    double m_owed = 0.0; // fractions of particles carried to the next frame
    glm::vec3 m_lastEmitter{0.0f};
    bool m_hasLastEmitter = false;
    std::uint32_t m_random;
    std::uint64_t m_dropped = 0;
};

} // namespace eng
