/*
 * Keeps a local position, rotation and scale, and derives the world matrix from them on demand.
 * Setters store the local value and call markDirty(), which spreads down the children;
 * localToWorld() rebuilds through the parents at the next read and caches the result. World
 * setters convert through the parent and then use the local setters. setParent() relinks the tree
 * and finally tells the owning object, which updates its active state.
 */
#include "platform/scene/transform.h"

#include "platform/scene/game_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

void Transform::markDirty() {
    ++m_changes;
    // This relies on no clean transform sitting below a dirty one. localToWorld() keeps that true
    // by cleaning the parents before the child.
    if (m_dirty)
        return; // descendants of a dirty transform are dirty already, and counted since last read
    m_dirty = true;
    for (Transform* c : m_children)
        c->markDirty();
}

void Transform::setLocalPosition(const glm::vec3& p) {
    m_position = p;
    markDirty();
}

void Transform::setLocalRotation(const glm::quat& r) {
    // Normalised so that rounding errors from repeated composition do not build up.
    m_rotation = glm::normalize(r);
    markDirty();
}

void Transform::setLocalScale(const glm::vec3& s) {
    m_scale = s;
    markDirty();
}

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(glm::quat(glm::radians(degrees)));
}

const glm::mat4& Transform::localToWorld() const {
    if (m_dirty) {
        // Applied right to left: scale, rotation, translation. With scale 2, no rotation and
        // position (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0) and then (7, 0, 0).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), m_position) * glm::mat4_cast(m_rotation) *
                          glm::scale(glm::mat4(1.0f), m_scale);
        m_world = m_parent ? m_parent->localToWorld() * local : local;
        m_dirty = false;
    }
    return m_world;
}

glm::vec3 Transform::position() const {
    // The fourth column of the matrix holds the translation.
    return glm::vec3(localToWorld()[3]);
}

glm::quat Transform::rotation() const {
    // Multiplies rotations up the tree instead of taking them from the matrix, where scale is
    // mixed in.
    return m_parent ? m_parent->rotation() * m_rotation : m_rotation;
}

void Transform::setPosition(const glm::vec3& world) {
    // Under an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as local (2,
    // 0, 0).
    setLocalPosition(m_parent ? m_parent->inverseTransformPoint(world) : world);
}

void Transform::setRotation(const glm::quat& world) {
    // Solves parent * local = world for local, matching the order used in rotation().
    setLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(rotation()));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const {
    // Uses rotation alone, so position and scale have no effect and the length is kept.
    return rotation() * local;
}

glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = m_parent; t; t = t->m_parent)
        if (t == &ancestor)
            return true;
    return false;
}

bool Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == m_parent)
        return true;
    // Refuses a parent that is this transform or lies below it; the resulting cycle would make
    // root() and the recursive walks run forever.
    if (parent == this || (parent && parent->isChildOf(*this)))
        return false;
    // Read before relinking, while the old parent still defines them.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(this);
    // With the flag clear, markDirty() goes on to the children instead of returning early.
    m_dirty = false;
    markDirty();
    // Only position and rotation are restored. The local scale stays as it was, so the world size
    // can change under a scaled parent.
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    // Comes last because it may run onEnable or onDisable, which should see the finished link and
    // pose.
    m_owner->onParentChanged();
    return true;
}

// Follows names separated by slashes, one level of children at a time: "arm/hand" looks for a
// child "arm", then for its child "hand". The first child with a matching name is taken and others
// are not tried. An empty path returns this transform, and "arm/" gives the same result as "arm".
Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : current->m_children) {
            if (c->m_owner->name() == name) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

} // namespace eng
