// A body steered over the scene's navigation mesh by its crowd: it walks to its destination at up to
// its speed, keeps clear of the other agents and writes its position (height from the mesh) and its
// heading into its object's transform after every fixed step. Without a navigation world in the
// scene it stays where it is.
// Tested by tests/platform/nav/nav_world_test.cpp (round the obstacle to their waypoints, clear of each
// other, stopped at the stopping distance, kept where they are without a mesh) and
// tests/crowd/walker_nav_test.cpp.
#pragma once

#include "platform/scene/component.h"

#include <glm/glm.hpp>

namespace eng {

class NavWorld;

class NavAgent final : public Component {
public:
    float speed() const { return m_speed; }
    void setSpeed(float unitsPerSecond);
    float acceleration() const { return m_acceleration; }
    void setAcceleration(float unitsPerSecondSquared);
    // Within this distance (across the ground) of its destination the agent stops.
    float stoppingDistance() const { return m_stoppingDistance; }
    void setStoppingDistance(float metres);
    // The crowd keeps the agent no wider than the radius its mesh was built for.
    float radius() const { return m_radius; }
    void setRadius(float metres);
    float height() const { return m_height; }
    void setHeight(float metres);

    // A stopped agent stands, keeping its destination, until it is started again.
    bool isStopped() const { return m_stopped; }
    void setStopped(bool stopped);

    const glm::vec3& destination() const { return m_destination; }
    bool hasDestination() const { return m_hasDestination; }
    // False when the point is not near the mesh; the agent then keeps its old destination.
    bool setDestination(const glm::vec3& point);
    // Across the ground, from the agent to its destination; 0 without one.
    float remainingDistance() const;
    glm::vec3 velocity() const { return m_velocity; }

    // Turn the object to face where it walks, at most this many degrees per second.
    bool updateRotation = true;
    float angularSpeed = 360.0f;

    // On a crowd of a navigation mesh.
    bool onMesh() const { return m_world != nullptr; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class NavWorld;
    void joinWorld();
    void leaveWorld();

    float m_speed = 3.5f;
    float m_acceleration = 8.0f;
    float m_stoppingDistance = 0.0f;
    float m_radius = 0.4f;
    float m_height = 1.8f;
    bool m_stopped = false;
    bool m_hasDestination = false;
    bool m_arrived = false; // inside the stopping distance of the current destination
    bool m_offMeshReported = false;
    glm::vec3 m_destination{0.0f};
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_written{0.0f}; // the position last written into the transform
    NavWorld* m_world = nullptr;
    int m_index = -1; // in the crowd
};

} // namespace eng
