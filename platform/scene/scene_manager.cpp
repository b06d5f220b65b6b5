/*
 * Switches the live scene in two steps. loadScene() only records a known name; applyPendingLoad()
 * then clears the old objects and runs the recorded builder on the same Scene, so kept objects and
 * the new ones share it.
 */
#include "platform/scene/scene_manager.h"

#include "platform/log/log.h"

namespace eng {

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    m_builders[std::move(name)] = std::move(builder);
}

bool SceneManager::hasScene(std::string_view name) const {
    return m_builders.find(name) != m_builders.end();
}

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, builder] : m_builders)
        names.push_back(name);
    return names;
}

bool SceneManager::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log::error("scene \"{}\" is not registered; staying in \"{}\"", name, m_active);
        return false;
    }
    m_pending = std::string(name);
    return true;
}

void SceneManager::applyPendingLoad() {
    if (!m_pending)
        return;
    const std::string name = std::move(*m_pending);
    // Emptied before any callback or builder runs, so a loadScene() made by one of them stays
    // pending for the next call.
    m_pending.reset();
    // Runs before m_active changes, so onDestroy callbacks still see the old scene's name.
    m_scene.clearForLoad();
    m_active = name;
    ++m_loads;
    log::debug("loading scene \"{}\"", name);
    // Closes when the function returns, after the builder has finished, so the new components get
    // onCreate with the entire scene in place.
    Scene::BuildBatch batch(m_scene);
    // The lookup needs no check: loadScene() accepted the name, and builders are never removed.
    m_builders.find(name)->second(m_scene);
}

} // namespace eng
