/*
 * Keeps an object's components and its effective active state in step with the scene. attach()
 * takes ownership of a component and registers it, which may run its onCreate and onEnable before
 * the call returns. setActive() and a change of parent both end in refreshActiveInHierarchy(),
 * which tells the object's own components first and then walks down the children.
 */
#include "platform/scene/game_object.h"

#include "platform/scene/scene.h"

namespace eng {

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Must be set before registration: refreshEnabled() reads the owner's active flag through it.
    c.m_object = this;
    // Stored before registering, so an onCreate can already find the component with
    // getComponent(). The reference c stays valid because only the owning pointer moves.
    m_components.push_back(std::move(component));
    m_scene->registerComponent(c);
}

void GameObject::setActive(bool active) {
    if (m_activeSelf == active)
        return;
    m_activeSelf = active;
    refreshActiveInHierarchy();
}

void GameObject::onParentChanged() {
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    const Transform* parent = m_transform.parent();
    // An object switched on under an inactive parent gives true && false, so it stays inactive
    // until the parent changes.
    const bool now = m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    if (now == m_activeInHierarchy)
        return; // descendants depend only on this flag, so they are unchanged too
    // Written before any callback or recursion, because refreshEnabled() and the children's own
    // refresh read this flag.
    m_activeInHierarchy = now;
    // Index loops: callbacks may add components or children.
    for (std::size_t i = 0; i < m_components.size(); ++i)
        m_scene->refreshEnabled(*m_components[i]);
    for (std::size_t i = 0; i < m_transform.children().size(); ++i)
        m_transform.children()[i]->gameObject().refreshActiveInHierarchy();
}

} // namespace eng
