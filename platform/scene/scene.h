// The live world: owns every scene object, calls their components' lifecycle in a defined order and
// carries out destruction at the end of the frame.
// Tested by tests/platform/engine/lifecycle_test.cpp (the order of lifecycle calls, objects made and
// destroyed during a frame, objects kept across a load) and tests/platform/scene/handle_test.cpp.
#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/scene/services.h"
#include "platform/time/time.h"
#include "platform/time/timers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

// A prefab builds a fresh object tree and returns its root.
using Prefab = std::function<GameObject&(Scene&)>;

class Scene {
public:
    explicit Scene(const Time& time, Engine* engine = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Builds the prefab; its components get onCreate once the whole tree exists and is placed.
    GameObject& instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject& instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);

    // Deferred to the end of the frame; the object stops receiving updates at once.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // The object's whole tree survives scene loads (a child marks its root).
    void keepAcrossLoads(GameObject& object);
    bool isKeptAcrossLoads(const GameObject& object) const;

    // While a batch is open, new components wait for onCreate until the outermost batch closes, so
    // builders can set their fields first. Scene loads and prefabs open one.
    class BuildBatch {
    public:
        explicit BuildBatch(Scene& scene);
        ~BuildBatch();
        BuildBatch(const BuildBatch&) = delete;
        BuildBatch& operator=(const BuildBatch&) = delete;

    private:
        Scene& m_scene;
    };

    // Engine loop phases.
    void runStarts();
    void fixedUpdate();
    void update();
    void runTimers();
    void lateUpdate();
    void flushDestroyed();
    // Destroys, at once, every object that is not kept across loads.
    void clearForLoad();
    // Destroys everything, kept objects included (engine shutdown).
    void clearAll();
    // While one of the two clears runs, its number (counting from 1); otherwise 0. What is destroyed
    // then goes with nearly the whole scene, which lets the physics world drop its pairs in one go.
    std::uint64_t clearInProgress() const { return m_clearing; }

    // For tools and tests; game logic reaches objects through fields set by the scene builders.
    GameObject* findObject(std::string_view name) const;
    std::size_t objectCount() const { return m_objects.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }

    const Time& time() const { return m_time; }
    Timers& timers() { return m_timers; }
    Registry& registry() { return m_registry; }
    // What the scene's components find by type; empty in a bare scene.
    Services& services() { return m_services; }
    const Services& services() const { return m_services; }
    Engine* engine() const { return m_engine; }

private:
    friend class GameObject;
    friend class Component;

    void registerComponent(Component& c);
    void deliverCreate(Component& c);
    void refreshEnabled(Component& c);
    void markDestroying(GameObject& object);
    void destroyNow(std::vector<GameObject*>& roots);
    void endBatch();
    // Calls `fn` on the running components of the hook list `list`, then drops from the list those
    // that turned out not to use the hook (`idleBit`).
    template <typename Fn> void forEachRunning(std::size_t list, std::uint8_t idleBit, Fn&& fn);

    const Time& m_time;
    Engine* m_engine;
    Services m_services;
    Registry m_registry;
    Timers m_timers;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_components; // creation order: the order of every dispatch
    // Fixed update, update, late update: m_components in the same order, less those that do not
    // use the hook.
    std::array<std::vector<Component*>, 3> m_hookLists;
    std::vector<Component*> m_pendingCreate;
    std::vector<Component*> m_pendingStart;
    std::vector<GameObject*> m_pendingDestroy;
    std::uint64_t m_clearing = 0;
    std::uint64_t m_clears = 0;
    std::vector<Component*> m_pendingComponentDestroy;
    std::vector<GameObject*> m_scratch;
    std::vector<GameObject*> m_dying;
    std::vector<Component*> m_dyingComponents;
    int m_batchDepth = 0;
    std::uint64_t m_nextCreationOrder = 1;
};

} // namespace eng
