// Base of every behaviour attached to a scene object, with the lifecycle the engine calls.
// Tested through every component's tests; the lifecycle order in tests/platform/engine/lifecycle_test.cpp.
#pragma once

#include "platform/scene/object.h"

#include <cstdint>
#include <functional>

namespace eng {

class Collider;
struct Collision;
class Engine;
class GameObject;
class Scene;
class Transform;

class Component : public Object {
public:
    GameObject& gameObject() const { return *m_object; }
    Transform& transform() const;
    Scene& scene() const;
    // The engine running the scene; null only in tests that drive a bare Scene.
    Engine* engine() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const { return m_enableDelivered && !m_destroying; }
    bool isDestroying() const { return m_destroying; }

    // Runs `fn` once `seconds` of game clock have passed. Stands still while the time scale is 0;
    // dropped when this component is destroyed.
    void after(double seconds, std::function<void()> fn);
    void cancelRoutines();

    // Lifecycle. onCreate runs once when the component is created (after its scene builder or prefab
    // has set its fields), even on an inactive object; onStart runs before its first fixed or frame
    // update; onDestroy runs when the deferred destruction takes effect.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    // A component that does not override one of these three reaches the base version once, which
    // marks it, and the scene stops calling that hook for it: a level holds thousands of bricks and
    // meshes that never update.
    virtual void onFixedUpdate() { m_idleHooks |= kIdleFixedUpdate; }
    virtual void onUpdate() { m_idleHooks |= kIdleUpdate; }
    virtual void onLateUpdate() { m_idleHooks |= kIdleLateUpdate; }
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onDestroy() {}

private:
    friend class Scene;
    friend class GameObject;

    GameObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_enableDelivered = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_destroying = false;
    static constexpr std::uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
    std::uint8_t m_idleHooks = 0;
};

} // namespace eng
