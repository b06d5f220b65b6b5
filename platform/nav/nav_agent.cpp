/*
 * Keeps the agent's settings and destination in its own fields and passes accepted changes to the
 * crowd while m_world is set. Values set earlier are sent when NavWorld::attach takes the agent
 * in. Size and pace go through applyParams; what can start or halt the walk goes through
 * applyTarget, which sends the parameters too.
 */
#include "platform/nav/nav_agent.h"

#include "platform/log/log.h"
#include "platform/nav/nav_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <cmath>

namespace eng {

namespace {

bool acceptable(const Component& c, const char* what, float v) {
    if (std::isfinite(v) && v >= 0.0f)
        return true;
    log::warn("navigation: '{}' refused the {} {}", c.gameObject().name(), what, v);
    return false;
}

} // namespace

void NavAgent::setSpeed(float unitsPerSecond) {
    if (!acceptable(*this, "speed", unitsPerSecond))
        return;
    m_speed = unitsPerSecond;
    if (m_world)
        m_world->applyParams(*this);
}

void NavAgent::setAcceleration(float unitsPerSecondSquared) {
    if (!acceptable(*this, "acceleration", unitsPerSecondSquared))
        return;
    m_acceleration = unitsPerSecondSquared;
    if (m_world)
        m_world->applyParams(*this);
}

void NavAgent::setStoppingDistance(float metres) {
    if (!acceptable(*this, "stopping distance", metres))
        return;
    m_stoppingDistance = metres;
    // An agent standing 2 m short with a distance of 3 walks on once the distance becomes 1.
    m_arrived = false; // looked at again after the next step
    if (m_world)
        m_world->applyTarget(*this);
}

void NavAgent::setRadius(float metres) {
    if (!acceptable(*this, "radius", metres))
        return;
    m_radius = metres;
    if (m_world)
        m_world->applyParams(*this);
}

void NavAgent::setHeight(float metres) {
    if (!acceptable(*this, "height", metres))
        return;
    m_height = metres;
    if (m_world)
        m_world->applyParams(*this);
}

void NavAgent::setStopped(bool stopped) {
    if (m_stopped == stopped)
        return;
    m_stopped = stopped;
    if (m_world)
        m_world->applyTarget(*this);
}

bool NavAgent::setDestination(const glm::vec3& point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return false;
    // Without a world there is no mesh to ask, so any finite point is accepted.
    if (m_world && !m_world->nearestPoint(point)) {
        log::warn("navigation: '{}' was sent off the mesh to ({}, {}, {})", gameObject().name(), point.x,
                  point.y, point.z);
        return false;
    }
    // Stored as given, not moved onto the mesh, so remainingDistance() measures to the caller's
    // own point.
    m_destination = point;
    m_hasDestination = true;
    m_arrived = false;
    if (m_world)
        m_world->applyTarget(*this);
    return true;
}

float NavAgent::remainingDistance() const {
    if (!m_hasDestination)
        return 0.0f;
    const glm::vec3 d = m_destination - transform().position();
    // Height is left out: an offset of (3, 10, 4) gives 5.
    return std::sqrt(d.x * d.x + d.z * d.z);
}

void NavAgent::joinWorld() {
    // Both onEnable and NavWorld::onCreate come here, so an agent already in the crowd must not be
    // added again.
    if (m_world)
        return;
    if (NavWorld* world = scene().services().find<NavWorld>())
        world->attach(*this);
}

void NavAgent::leaveWorld() {
    // detach() clears m_world, so a second call changes nothing. The destination stays, and the
    // agent resumes its walk when it rejoins.
    if (m_world)
        m_world->detach(*this);
    m_velocity = glm::vec3(0.0f);
}

void NavAgent::onEnable() {
    joinWorld();
}

void NavAgent::onDisable() {
    leaveWorld();
}

void NavAgent::onDestroy() {
    leaveWorld();
}

} // namespace eng
