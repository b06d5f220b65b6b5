// Position, rotation and scale of a scene object relative to its parent, with world conversions.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    const glm::vec3& localPosition() const { return m_position; }
    const glm::quat& localRotation() const { return m_rotation; }
    const glm::vec3& localScale() const { return m_scale; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& r);
    void setLocalScale(const glm::vec3& s);
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const; // degrees, world

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const; // rotation only
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

    // +z is forward, +y up, +x right.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    void translate(const glm::vec3& worldOffset) { setPosition(position() + worldOffset); }

    Transform* parent() const { return m_parent; }
    Transform& root();
    // keepWorld keeps the world pose; otherwise the local values stay and the world pose moves.
    // Parenting under oneself or a descendant is refused.
    bool setParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return m_children; }
    std::size_t childCount() const { return m_children.size(); }
    Transform* child(std::size_t i) const { return i < m_children.size() ? m_children[i] : nullptr; }
    // Finds a descendant by a path of child names, "Body/WheelFL".
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

    // Goes up at every change of this transform, and at a change of a parent made after this
    // transform's world matrix was last read (localToWorld(), position()): read the count together
    // with the world pose, and an equal count later means an unmoved object, without comparing poses.
    std::uint64_t changeCount() const { return m_changes; }

private:
    friend class Scene;
    void markDirty();

    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    glm::vec3 m_position{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_scale{1.0f};
    mutable glm::mat4 m_world{1.0f};
    mutable bool m_dirty = false;
    std::uint64_t m_changes = 0;
};

} // namespace eng
