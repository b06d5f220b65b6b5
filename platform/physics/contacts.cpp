// Contacts after each step: the collider pairs in touch, compared with the step before, and the
// trigger and collision callbacks that follow from the difference.
// Tested by tests/platform/physics/triggers_test.cpp (the callbacks in exact order, also for colliders
// switched off or destroyed mid-contact), tests/platform/physics/sleep_test.cpp (exits around sleeping
// bodies) and tests/platform/physics/steady_state_test.cpp (the diff allocates nothing).
#include "platform/log/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"

#include <algorithm>
#include <iterator>

namespace eng::physics_detail {

namespace {

// A pair starts to count as touching at this separation (the solver stops bodies a hair apart).
constexpr float kEnterDistance = 0.005f;

} // namespace

void WorldImpl::countPair(const Pair& p, int delta) {
    p.a->m_touchingPairs += delta;
    p.b->m_touchingPairs += delta;
}

void WorldImpl::dropPairsOf(const Collider& c) {
    if (c.m_touchingPairs == 0)
        return;
    // Every collider going away in the same destruction leaves here at once, so a scene that goes
    // takes one pass over the pairs instead of one per collider.
    auto gone = [&c](const Collider* side) { return side == &c || side->isDestroying(); };
    m_removalWork += m_touching.size() + m_parked.size();
    m_dropped.clear();
    auto drop = [&](const Pair& p) {
        if (!gone(p.a) && !gone(p.b))
            return false;
        countPair(p, -1);
        if (p.trigger)
            m_dropped.push_back(p);
        return true;
    };
    std::erase_if(m_touching, drop);
    std::erase_if(m_parked, drop);
    // The one going away hears nothing more; the other side learns that it left, unless its object
    // goes too.
    const bool wasBusy = m_busy;
    m_busy = true;
    auto told = [&c](const Collider& side) { return &side != &c && !side.gameObject().isDestroying(); };
    for (const Pair& p : m_dropped) {
        if (told(*p.a))
            deliverToSide(*p.a, *p.b, true, false, nullptr);
        if (told(*p.b))
            deliverToSide(*p.b, *p.a, true, false, nullptr);
    }
    m_busy = wasBusy;
    m_dropped.clear();
}

void WorldImpl::collectPairs() {
    m_current.clear();
    m_contactWork = 0;
    // Only the pairs Bullet looked at: it leaves those whose sides both slept (or are static)
    // untouched, and diffPairs keeps them as they were.
    // Nothing that can touch was awake: Bullet looked at no pair.
    if (m_awakeTouching == 0)
        return;
    const int n = m_dispatcher.getNumManifolds();
    m_contactWork += static_cast<std::size_t>(n);
    btPersistentManifold** manifolds = m_dispatcher.getInternalManifoldPointer();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = manifolds[i];
        // Most manifolds of a world at rest belong to sleeping pairs: passed over here, inline.
        if (m->getNumContacts() == 0)
            continue;
        const Actor* a0 = actorOf(m->getBody0());
        const Actor* a1 = actorOf(m->getBody1());
        if (a0 && a1 && (a0->awakeBeforeStep || a1->awakeBeforeStep))
            collectManifold(*m, *a0, *a1);
    }
    std::sort(m_current.begin(), m_current.end(), [](const Pair& x, const Pair& y) {
        return x.key < y.key || (x.key == y.key && x.distance < y.distance);
    });
    // One entry per collider pair: the deepest (sorted first).
    m_current.erase(std::unique(m_current.begin(), m_current.end(),
                                [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                    m_current.end());
}

void WorldImpl::collectManifold(const btPersistentManifold& manifold, const Actor& a0, const Actor& a1) {
    const btPersistentManifold* m = &manifold;
    const int points = m->getNumContacts();
    int deepest = 0;
    for (int k = 1; k < points; ++k)
        if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
            deepest = k;
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    Collider* c0 = a0.colliderAt(pt.m_index0);
    Collider* c1 = a1.colliderAt(pt.m_index1);
    if (!c0 || !c1 || c0 == c1)
        return;
    // Ordered by the colliders' scene ids, which a scripted run hands out the same every time.
    if (c1->id().key() < c0->id().key())
        std::swap(c0, c1);
    Pair p;
    p.key = PairKey{c0->id().key(), c1->id().key()};
    p.a = c0;
    p.b = c1;
    p.manifold = m;
    p.distance = pt.getDistance();
    p.trigger = c0->isTrigger() || c1->isTrigger();
    p.actorA = p.a->m_actor;
    p.actorB = p.b->m_actor;
    p.serialA = p.actorA->serial;
    p.serialB = p.actorB->serial;
    p.version = m_structureVersion;
    m_current.push_back(p);
}

bool WorldImpl::resting(Pair& p) const {
    // A pair both of whose sides sleep (or are static) cannot have changed, while both colliders
    // remain on the same Bullet objects.
    if (p.version == m_structureVersion) // no Bullet object went away since: the pointers hold
        return !p.actorA->awakeBeforeStep && !p.actorB->awakeBeforeStep;
    auto still = [](const Collider* c, std::uint64_t serial) {
        return c->m_inWorld && c->m_actor && c->m_actor->serial == serial && c->m_actor->inWorld &&
               !c->m_actor->awakeBeforeStep;
    };
    if (!still(p.a, p.serialA) || !still(p.b, p.serialB))
        return false;
    p.actorA = p.a->m_actor;
    p.actorB = p.b->m_actor;
    p.version = m_structureVersion;
    return true;
}

void WorldImpl::unpark() {
    // The pairs that may have changed go back into the sorted list to be diffed with the rest.
    const std::size_t before = m_touching.size();
    m_contactWork += m_parked.size();
    std::size_t kept = 0;
    for (Pair& p : m_parked) {
        if (resting(p))
            m_parked[kept++] = p;
        else
            m_touching.push_back(p);
    }
    m_parked.resize(kept);
    m_parkedVersion = m_structureVersion;
    if (m_touching.size() == before)
        return;
    auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    const auto middle = m_touching.begin() + static_cast<std::ptrdiff_t>(before);
    std::sort(middle, m_touching.end(), byKey);
    // Merged through the diff's own reserved list: std::inplace_merge takes a heap buffer each time.
    m_next.clear();
    std::merge(m_touching.begin(), middle, middle, m_touching.end(), std::back_inserter(m_next), byKey);
    m_touching.swap(m_next);
}

void WorldImpl::diffPairs() {
    if (!m_parked.empty() && (m_woke || m_parkedVersion != m_structureVersion))
        unpark();
    m_woke = false;
    m_contactWork += m_touching.size();
    m_next.clear();
    m_exits.clear();
    m_enters.clear();
    auto dying = [](const Pair& p) {
        return p.a->isDestroying() || p.b->isDestroying() || p.a->gameObject().isDestroying() ||
               p.b->gameObject().isDestroying();
    };
    auto enters = [&](const Pair& cur) { return cur.distance <= kEnterDistance && !dying(cur); };
    // Most steps change nothing: the list is only copied from the first change on.
    bool copying = false;
    auto change = [&](std::size_t keptSoFar) {
        if (!copying) {
            m_next.assign(m_touching.begin(), m_touching.begin() + static_cast<std::ptrdiff_t>(keptSoFar));
            copying = true;
        }
    };
    std::size_t i = 0, j = 0;
    while (i < m_touching.size() || j < m_current.size()) {
        if (j == m_current.size() || (i < m_touching.size() && m_touching[i].key < m_current[j].key)) {
            if (resting(m_touching[i])) {
                // Not collected again until a side wakes: it waits outside the diff.
                change(i);
                if (m_parked.empty())
                    m_parkedVersion = m_structureVersion;
                m_parked.push_back(m_touching[i]);
            } else {
                change(i);
                countPair(m_touching[i], -1);
                if (m_touching[i].trigger)
                    m_exits.push_back(m_touching[i]);
            }
            ++i;
        } else if (i == m_touching.size() || m_current[j].key < m_touching[i].key) {
            if (enters(m_current[j])) {
                change(i);
                countPair(m_current[j], 1);
                m_enters.push_back(m_current[j]);
                m_next.push_back(m_current[j]);
            }
            ++j;
        } else {
            if (m_touching[i].trigger != m_current[j].trigger) {
                change(i);
                countPair(m_touching[i], -1);
                if (m_touching[i].trigger)
                    m_exits.push_back(m_touching[i]);
                if (enters(m_current[j])) {
                    countPair(m_current[j], 1);
                    m_enters.push_back(m_current[j]);
                    m_next.push_back(m_current[j]);
                }
            } else if (copying) {
                m_next.push_back(m_current[j]);
            } else {
                m_touching[i] = m_current[j];
            }
            ++i;
            ++j;
        }
    }
    if (copying)
        m_touching.swap(m_next);

    m_busy = true;
    for (const Pair& p : m_exits)
        deliverTrigger(p, false);
    for (const Pair& p : m_enters) {
        if (p.trigger)
            deliverTrigger(p, true);
        else
            deliverCollision(p);
    }
    m_busy = false;
}

// ---- callbacks ---------------------------------------------------------------------------------

void WorldImpl::deliverTrigger(const Pair& p, bool enter) {
    deliverToSide(*p.a, *p.b, true, enter, nullptr);
    deliverToSide(*p.b, *p.a, true, enter, nullptr);
}

void WorldImpl::deliverCollision(const Pair& p) {
    const btPersistentManifold& m = *p.manifold;
    const Actor* a0 = actorOf(m.getBody0());
    const int points = m.getNumContacts();
    auto velocityAt = [](const Collider& c, const glm::vec3& point) {
        const Actor* a = c.m_actor;
        if (!a || !a->rigidbody || !a->isBody)
            return glm::vec3(0.0f);
        if (a->motion == Motion::Kinematic)
            return toGlm(
                a->body.getVelocityInLocalPoint(toBt(point) - a->body.getWorldTransform().getOrigin()));
        const glm::vec3 r = point - toGlm(a->body.getWorldTransform().getOrigin());
        return a->preVelocity + glm::cross(a->preAngularVelocity, r);
    };
    for (int side = 0; side < 2; ++side) {
        Collider& self = side == 0 ? *p.a : *p.b;
        Collider& other = side == 0 ? *p.b : *p.a;
        m_contacts.clear();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m.getContactPoint(k);
            const bool selfIsBody0 = a0->colliderAt(pt.m_index0) == &self;
            ContactPoint cp;
            cp.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 toward body 0.
            cp.normal = selfIsBody0 ? toGlm(pt.m_normalWorldOnB) : -toGlm(pt.m_normalWorldOnB);
            cp.separation = pt.getDistance();
            cp.thisCollider = &self;
            cp.otherCollider = &other;
            m_contacts.push_back(cp);
        }
        Collision collision;
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.rigidbody = other.attachedRigidbody();
        const glm::vec3 at = m_contacts.empty() ? self.transform().position() : m_contacts[0].point;
        collision.relativeVelocity = velocityAt(other, at) - velocityAt(self, at);
        collision.contacts = std::span<const ContactPoint>(m_contacts.data(), m_contacts.size());
        deliverToSide(self, other, false, true, &collision);
    }
}

void WorldImpl::deliverToSide(Collider& self, Collider& other, bool trigger, bool enter,
                              const Collision* collision) {
    GameObject& object = self.gameObject();
    deliverToObject(object, other, trigger, enter, collision);
    Rigidbody* rb = self.attachedRigidbody();
    if (rb && &rb->gameObject() != &object)
        deliverToObject(rb->gameObject(), other, trigger, enter, collision);
}

void WorldImpl::deliverToObject(GameObject& object, Collider& other, bool trigger, bool enter,
                                const Collision* collision) {
    // Index loop over the count at the start: a callback may add components, which wait for later.
    const std::size_t n = object.components().size();
    for (std::size_t i = 0; i < n && i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (!c.isActiveAndEnabled())
            continue;
        if (!trigger)
            c.onCollisionEnter(*collision);
        else if (enter)
            c.onTriggerEnter(other);
        else
            c.onTriggerExit(other);
    }
}

} // namespace eng::physics_detail
