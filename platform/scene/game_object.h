// A named scene object: a transform, a tag, an active flag and its components.
// Tested by tests/platform/engine/lifecycle_test.cpp (an inactive parent holds back its children's enable and
// start) and tests/platform/scene/handle_test.cpp (a component being destroyed is not found).
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// Its components and its transform live exactly as long as the object, so raw pointers to them
// held elsewhere must be dropped before the object is freed. Scene::flushDestroyed() does that.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return *m_scene; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }

    // Can be true while the object is inactive, because a parent may be off.
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // The engine's plain active flag of this one object; its children follow in the hierarchy.
    void setActive(bool active);
    // True from the moment destruction is requested; the object stays in memory until the scene
    // flushes.
    bool isDestroying() const { return m_destroying; }

    // Outside a build batch, onCreate has already run when the reference comes back, and so has
    // onEnable if the object is active. Fields set on the result are then too late for those two
    // callbacks, but still in time for onStart.
    template <typename T, typename... Args> T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    // Returns the first match in order of attachment. The dynamic_cast lets a base class or
    // interface T find a derived component, and one already marked for destruction is passed over.
    template <typename T> T* getComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying())
                return t;
        return nullptr;
    }
    // Depth first, starting with this object, so its own component wins over a child's. Inactive
    // objects are searched too.
    template <typename T> T* getComponentInChildren() const {
        if (T* t = getComponent<T>())
            return t;
        for (const Transform* c : m_transform.children())
            if (T* t = c->gameObject().getComponentInChildren<T>())
                return t;
        return nullptr;
    }
    // Starts with this object and climbs to the root; the nearest match wins.
    template <typename T> T* getComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>())
                return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Scene;
    friend class Transform;
    void attach(std::unique_ptr<Component> component);
    void onParentChanged();
    void refreshActiveInHierarchy();

    Scene* m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    // What setActive() last asked for, whatever the parents say.
    bool m_activeSelf = true;
    // m_activeSelf combined with the parent's value of this same flag; cached so that a check need
    // not climb the tree.
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
    // Read on root objects only; on a child it has no effect.
    bool m_keepAcrossLoads = false;
};

} // namespace eng
