// The physics world on Bullet: an engine system that runs one simulation step per fixed step, writes
// the bodies' poses to their transforms and tells components about contacts. Colliders, bodies and
// joints of the engine's scene join it by themselves while it is offered by the engine.
//
// Contacts are reported after each step: first the pairs that parted (onTriggerExit), then the new
// ones (onTriggerEnter, or onCollisionEnter when neither collider is a trigger), in the same order
// in every run. Each goes to the enabled components on the collider's object and, when its body is
// on another object, on the body's object too; both colliders' sides hear it. A collider switched off
// (or on an object made inactive) reports its exits at the next step; a destroyed one reports them to
// the other side when it goes at the end of the frame and hears nothing more itself. Kinematic and
// static colliders meet only through triggers.
#pragma once

#include "platform/engine/engine_system.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace eng {

class Collider;

namespace physics_detail {
class WorldImpl;
}

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    Collider* collider = nullptr;
    float distance = 0.0f;
};

enum class QueryTriggers { Ignore, Collide };

// Routes Bullet's own allocations through `allocate` (a malloc, as blocks go back with std::free), so
// a program that counts its heap allocations sees the physics library's too; small blocks are reused.
// nullptr gives Bullet back its own allocator. Only while no world is alive (before the first one, in
// a program), as Bullet frees each block with the function of the moment.
void setPhysicsAllocator(void* (*allocate)(std::size_t size));

struct PhysicsStats {
    std::size_t bodies = 0;      // simulated bodies (dynamic and kinematic)
    std::size_t awakeBodies = 0; // dynamic bodies not asleep
    std::size_t heldOut = 0;     // kinematic bodies that detect nothing: not simulated at all
    std::size_t staticColliders = 0;
    std::size_t contactPairs = 0; // collider pairs in contact or overlapping after the last step
    // Contact manifolds and touching pairs the last step looked through for its callbacks: pairs whose
    // sides all sleep are passed over, so a world at rest looks through none.
    std::size_t contactWork = 0;
    // Pairs and actors looked through as objects left the world (ours, and Bullet's, which looks
    // through all of its pairs for each object removed), since the world was made: work that must
    // grow only in proportion to what leaves.
    std::uint64_t removalWork = 0;
};

class PhysicsWorld final : public EngineSystem {
public:
    // Adds itself to the engine as a system and to the engine's scene as the service its components
    // find; takes in the physics components already in the scene.
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    // The first collider the segment from `from` to `to` meets. Triggers are ignored unless asked for.
    std::optional<RaycastHit> lineCast(const glm::vec3& from, const glm::vec3& to,
                                       QueryTriggers triggers = QueryTriggers::Ignore);

    PhysicsStats stats() const;

    void onFixedStep(Engine& engine, float dt) override;

    physics_detail::WorldImpl& impl() { return *m_impl; }

private:
    Engine& m_engine;
    Scene& m_scene;
    std::unique_ptr<physics_detail::WorldImpl> m_impl;
};

} // namespace eng
