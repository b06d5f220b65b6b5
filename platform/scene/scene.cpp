/*
 * Takes components from creation to destruction and owns the objects that hold them. A new
 * component gets onCreate at once or when the outermost build batch closes, then onEnable if it is
 * active, and is queued for onStart in runStarts(). From then on the update phases reach it
 * through the hook lists while it stays enabled. destroy() only marks and queues; flushDestroyed()
 * later delivers onDisable and onDestroy, drops the raw pointers and frees the memory. Flags on
 * the component record which callbacks it has had, so refreshEnabled() acts only on a change.
 */
#include "platform/scene/scene.h"

#include <algorithm>

namespace eng {

Scene::Scene(const Time& time, Engine* engine) : m_time(time), m_engine(engine) {
    // The two lists trade places at each flush, so both need room before the first run ends a
    // component of its own (the driver's animator, say).
    m_pendingComponentDestroy.reserve(64);
    m_dyingComponents.reserve(64);
}

Scene::~Scene() {
    // Runs while the members still exist, because onDisable and onDestroy may use the registry,
    // timers or services.
    clearAll();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    // The object sits on the heap, so this reference survives growth of m_objects.
    GameObject& object = *owned;
    object.m_id = m_registry.add(&object);
    object.m_registry = &m_registry;
    object.m_creationOrder = m_nextCreationOrder++;
    m_objects.push_back(std::move(owned));
    // Parented without keeping the world pose: the local values stay and are now read relative to
    // the parent. The object has no components yet, so the change of active state triggers no
    // callbacks.
    if (parent)
        object.transform().setParent(parent, false);
    return object;
}

GameObject& Scene::instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* root;
    {
        // The inner scope closes the batch before the return. If it was the outermost one, the
        // components have had onCreate when the caller gets the root; inside another batch they
        // are still waiting.
        BuildBatch batch(*this);
        root = &prefab(*this);
        if (parent)
            root->transform().setParent(parent, false);
    }
    return *root;
}

GameObject& Scene::instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    GameObject* root;
    {
        BuildBatch batch(*this);
        root = &prefab(*this);
        if (parent)
            root->transform().setParent(parent, false);
        // Comes after parenting because position and rotation are world values, converted to local
        // ones through the current parent.
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    return *root;
}

Scene::BuildBatch::BuildBatch(Scene& scene) : m_scene(scene) {
    ++m_scene.m_batchDepth;
}

Scene::BuildBatch::~BuildBatch() {
    // Batches nest: a prefab built during a scene load takes the depth from 1 to 2 and back to 1,
    // which delivers nothing; only the step to 0 does.
    if (--m_scene.m_batchDepth == 0)
        m_scene.endBatch();
}

void Scene::endBatch() {
    // Index loop: an onCreate may create more (delivered at once, the batch being closed).
    for (std::size_t i = 0; i < m_pendingCreate.size(); ++i)
        deliverCreate(*m_pendingCreate[i]);
    // An onCreate that instantiates a prefab opens and closes its own batch, so this method can
    // run inside itself. The inner run delivers the entire list and clears it, which also ends the
    // outer loop.
    m_pendingCreate.clear();
}

void Scene::registerComponent(Component& c) {
    c.m_id = m_registry.add(&c);
    c.m_registry = &m_registry;
    c.m_creationOrder = m_nextCreationOrder++;
    m_components.push_back(&c);
    // Every component starts in all three lists; forEachRunning() weeds out those that do not use
    // a hook.
    for (auto& list : m_hookLists)
        list.push_back(&c);
    if (m_batchDepth > 0)
        m_pendingCreate.push_back(&c);
    else
        deliverCreate(c);
}

void Scene::deliverCreate(Component& c) {
    if (c.m_created || c.m_destroying)
        return;
    // Set before the callback, so a nested endBatch() that meets the same component does not
    // create it twice.
    c.m_created = true;
    c.onCreate();
    refreshEnabled(c);
}

void Scene::refreshEnabled(Component& c) {
    // All four conditions must hold, so a component gets no onEnable before its creation has
    // begun, and marking it for destruction is enough to turn it off here.
    const bool want = c.m_created && c.m_enabled && c.m_object->m_activeInHierarchy && !c.m_destroying;
    if (want == c.m_enableDelivered)
        return;
    // Recorded before the callback, so a nested call made from inside it compares against the new
    // state.
    c.m_enableDelivered = want;
    if (want) {
        c.onEnable();
        // Switching off and on again before the next runStarts() leaves a single queue entry.
        if (!c.m_started && !c.m_startQueued) {
            c.m_startQueued = true;
            m_pendingStart.push_back(&c);
        }
    } else {
        c.onDisable();
    }
}

void Scene::runStarts() {
    // Only those queued before this pass; a component created by an onStart starts at the next pass.
    const std::size_t n = m_pendingStart.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied out of the queue because onStart may append to it and move its storage.
        Component* c = m_pendingStart[i];
        c->m_startQueued = false;
        if (c->m_started || c->m_destroying || !c->m_enableDelivered)
            continue; // a disabled one is queued again by its next onEnable
        // Set first, so a component that toggles itself inside onStart is not queued for a second
        // start.
        c->m_started = true;
        c->onStart();
    }
    // Removes only the entries handled above; those appended meanwhile move to the front for the
    // next pass.
    m_pendingStart.erase(m_pendingStart.begin(), m_pendingStart.begin() + static_cast<std::ptrdiff_t>(n));
}

template <typename Fn> void Scene::forEachRunning(std::size_t list, std::uint8_t idleBit, Fn&& fn) {
    std::vector<Component*>& components = m_hookLists[list];
    // Components created during the walk are appended and not started, so they are skipped. Indices,
    // because the walk may append.
    const std::size_t n = components.size();
    bool idleSeen = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        // Tested at each step rather than once up front, because an earlier component's callback
        // may have disabled or destroyed this one.
        if (c->m_started && c->m_enableDelivered && !c->m_destroying) {
            fn(*c);
            idleSeen = idleSeen || (c->m_idleHooks & idleBit) != 0;
        }
    }
    // Erasing waits until the walk is over, as it would shift the indices. The component leaves
    // this one list and stays in m_components.
    if (idleSeen)
        std::erase_if(components, [idleBit](const Component* c) { return (c->m_idleHooks & idleBit) != 0; });
}

void Scene::fixedUpdate() {
    forEachRunning(0, Component::kIdleFixedUpdate, [](Component& c) { c.onFixedUpdate(); });
}

void Scene::update() {
    forEachRunning(1, Component::kIdleUpdate, [](Component& c) { c.onUpdate(); });
}

void Scene::runTimers() {
    m_timers.run(m_time.time());
}

void Scene::lateUpdate() {
    forEachRunning(2, Component::kIdleLateUpdate, [](Component& c) { c.onLateUpdate(); });
}

void Scene::markDestroying(GameObject& object) {
    object.m_destroying = true;
    // Flags and timers are dealt with at once, so nothing marked here gets an update or an already
    // scheduled timer while it waits for the flush.
    for (auto& c : object.m_components) {
        c->m_destroying = true;
        m_timers.cancelOwner(c->id().key());
    }
    // A child already marked had its subtree marked at that time, so it is skipped.
    for (Transform* child : object.transform().children())
        if (!child->gameObject().m_destroying)
            markDestroying(child->gameObject());
}

void Scene::destroy(GameObject& object) {
    if (object.m_destroying)
        return;
    markDestroying(object);
    m_pendingDestroy.push_back(&object);
}

void Scene::destroy(Component& component) {
    if (component.m_destroying)
        return;
    // The owner keeps the component until the flush, but getComponent() no longer returns it.
    component.m_destroying = true;
    m_timers.cancelOwner(component.id().key());
    m_pendingComponentDestroy.push_back(&component);
}

void Scene::keepAcrossLoads(GameObject& object) {
    // Only the root carries the flag, because clearForLoad() tests roots alone. A marked root
    // later moved under an unmarked one is therefore no longer kept.
    object.transform().root().gameObject().m_keepAcrossLoads = true;
}

bool Scene::isKeptAcrossLoads(const GameObject& object) const {
    const Transform* t = &object.transform();
    while (t->parent())
        t = t->parent();
    return t->gameObject().m_keepAcrossLoads;
}

namespace {
void collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    // Parents come before their children, which sets the order of onDisable and onDestroy within a
    // tree.
    out.push_back(&root);
    for (Transform* child : root.transform().children())
        collectSubtree(child->gameObject(), out);
}
} // namespace

void Scene::flushDestroyed() {
    // Callbacks of one pass may destroy more; a bounded number of passes keeps a destroy loop from
    // hanging the frame (the rest waits for the next frame).
    for (int pass = 0; pass < 8 && (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty());
         ++pass) {
        // This list only signals that there is work; the dying objects are found by scanning
        // m_objects, which gives creation order. Clearing it now lets requests made by this pass's
        // callbacks show up as new work.
        m_pendingDestroy.clear();
        // Reused buffers: debris comes and goes every frame of a run.
        std::vector<Component*>& components = m_dyingComponents;
        components.clear();
        // After the swap, components destroyed by callbacks collect in the other list and do not
        // disturb the one being walked.
        components.swap(m_pendingComponentDestroy);

        m_scratch.clear();
        for (auto& o : m_objects) {
            const Transform* parent = o->transform().parent();
            // Takes only the topmost dying object of each tree, so collectSubtree() visits no
            // object twice.
            if (o->m_destroying && (!parent || !parent->gameObject().m_destroying))
                m_scratch.push_back(o.get());
        }
        std::vector<GameObject*>& dying = m_dying;
        dying.clear();
        for (GameObject* root : m_scratch)
            collectSubtree(*root, dying);
        // Components of a dying object are handled with that object; leaving them here would run
        // their onDestroy twice.
        std::erase_if(components, [](Component* c) { return c->m_object->m_destroying; });

        // Every onDisable of the pass comes before the first onDestroy, so a component being
        // disabled can still reach others that have not been torn down.
        for (GameObject* o : dying)
            for (std::size_t i = 0; i < o->m_components.size(); ++i)
                refreshEnabled(*o->m_components[i]);
        for (Component* c : components)
            refreshEnabled(*c);
        // onDestroy pairs with onCreate: a component that never got the one does not get the
        // other.
        for (GameObject* o : dying)
            for (std::size_t i = 0; i < o->m_components.size(); ++i)
                if (o->m_components[i]->m_created)
                    o->m_components[i]->onDestroy();
        for (Component* c : components)
            if (c->m_created)
                c->onDestroy();

        // A surviving parent holds raw child pointers, so the dying root is unlinked before it is
        // freed.
        for (GameObject* root : m_scratch)
            if (root->transform().parent())
                root->transform().setParent(nullptr, false);
        // Ids are removed only after the callbacks, so handles to dying objects still resolve
        // inside onDestroy. Timers are cancelled again because a callback may have added some
        // since the marking.
        for (GameObject* o : dying) {
            for (auto& c : o->m_components) {
                m_timers.cancelOwner(c->id().key());
                m_registry.remove(c->id());
            }
            m_registry.remove(o->id());
            o->m_keepAcrossLoads = false;
        }
        for (Component* c : components) {
            m_timers.cancelOwner(c->id().key());
            m_registry.remove(c->id());
        }

        // The raw pointer lists are purged before the owners below free the components.
        auto gone = [](Component* c) { return c->m_destroying; };
        std::erase_if(m_components, gone);
        for (auto& list : m_hookLists)
            std::erase_if(list, gone);
        std::erase_if(m_pendingStart, gone);
        std::erase_if(m_pendingCreate, gone);
        for (Component* c : components) {
            auto& owned = c->m_object->m_components;
            std::erase_if(owned, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // Objects marked during this pass's callbacks wait for the next pass.
        std::vector<GameObject*>& dead = dying;
        // Sorted by address only to allow the binary search; the order of callbacks no longer
        // matters here.
        std::sort(dead.begin(), dead.end());
        std::erase_if(m_objects, [&dead](const std::unique_ptr<GameObject>& o) {
            return std::binary_search(dead.begin(), dead.end(), o.get());
        });
        // Refills the work list for the next pass. An object may already be in it from destroy(),
        // which does no harm as the list is only tested for being empty and cleared.
        for (auto& o : m_objects)
            if (o->m_destroying)
                m_pendingDestroy.push_back(o.get());
    }
}

void Scene::clearForLoad() {
    // The counter keeps rising, so two clears in a row show different numbers, such as 1 and then
    // 2.
    m_clearing = ++m_clears;
    for (auto& o : m_objects)
        if (!o->transform().parent() && !o->m_keepAcrossLoads)
            destroy(*o);
    flushDestroyed();
    m_clearing = 0;
}

void Scene::clearAll() {
    m_clearing = ++m_clears;
    // An onDestroy may create new objects, so clearing repeats until none are left, with a limit
    // in case they keep coming.
    for (int round = 0; round < 8 && !m_objects.empty(); ++round) {
        // Safe to iterate directly: destroy() only marks and queues, and m_objects changes in the
        // flush.
        for (auto& o : m_objects)
            if (!o->transform().parent())
                destroy(*o);
        flushDestroyed();
    }
    m_clearing = 0;
    m_timers.clear();
}

GameObject* Scene::findObject(std::string_view name) const {
    // Checks objects in creation order, so the oldest of several with the same name wins. Inactive
    // objects are found, those being destroyed are not.
    for (const auto& o : m_objects)
        if (o->name() == name && !o->m_destroying)
            return o.get();
    return nullptr;
}

} // namespace eng
