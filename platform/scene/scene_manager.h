// Scenes registered by name as builder functions; loads take effect at the end of the frame.
// Tested by tests/platform/engine/lifecycle_test.cpp (a load asked for during an update waits for the frame's
// end; an unknown scene is refused and the current one goes on).
#pragma once

#include "platform/scene/scene.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    explicit SceneManager(Scene& scene) : m_scene(scene) {}

    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;

    // Deferred: the current scene runs to the end of the frame. An unknown name is refused with a
    // log line and leaves the current scene running. A later request in the same frame wins.
    bool loadScene(std::string_view name);
    bool hasPendingLoad() const { return m_pending.has_value(); }
    // Replaces every object not kept across loads with the pending scene's objects.
    void applyPendingLoad();
    const std::string& activeScene() const { return m_active; }
    std::uint64_t loadCount() const { return m_loads; }

private:
    Scene& m_scene;
    std::map<std::string, SceneBuilder, std::less<>> m_builders;
    std::optional<std::string> m_pending;
    std::string m_active;
    std::uint64_t m_loads = 0;
};

} // namespace eng
