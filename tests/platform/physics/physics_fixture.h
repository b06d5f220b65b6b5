// A tiny physics world for tests: an engine with the physics system, functions that build floors and
// boxes, and a listener that writes every contact callback into a journal.
#pragma once

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/constant_force.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/recorder.h"

#include <cmath>
#include <string>

namespace test {

// Writes "label.enter(other)", "label.exit(other)" and "label.hit(other)".
class ContactRecorder : public eng::Component {
public:
    ContactRecorder(Journal& journal, std::string label) : m_journal(journal), m_label(std::move(label)) {}

    // Optional hook, called only from onTriggerEnter and only if set. It receives this recorder as
    // well as the other collider, so a test can act on the listening object from inside the
    // callback.
    std::function<void(ContactRecorder&, eng::Collider&)> atEnter;
    eng::Collision lastCollision;
    std::vector<eng::ContactPoint> lastContacts;
    int hits = 0;

    void onTriggerEnter(eng::Collider& other) override {
        m_journal.entries.push_back(m_label + ".enter(" + other.gameObject().name() + ")");
        // The entry is already in the journal by now, so anything the hook causes to be recorded
        // comes after it.
        if (atEnter)
            atEnter(*this, other);
    }
    void onTriggerExit(eng::Collider& other) override {
        m_journal.entries.push_back(m_label + ".exit(" + other.gameObject().name() + ")");
    }
    void onCollisionEnter(const eng::Collision& c) override {
        m_journal.entries.push_back(m_label + ".hit(" + c.gameObject->name() + ")");
        ++hits;
        lastCollision = c;
        // The points are copied one by one into a vector owned here, so a test can read them after
        // the callback has returned. Each hit replaces the previous set.
        lastContacts.assign(c.contacts.begin(), c.contacts.end());
    }

private:
    Journal& m_journal;
    std::string m_label;
};

struct PhysicsScene {
    Journal journal; // outlives the engine, whose shutdown may still report exits
    eng::Engine engine;
    // Built from the engine and declared after it, so it is destroyed first.
    eng::PhysicsWorld physics{engine};

    eng::Scene& scene() { return engine.scene(); }

    // A static slab whose top face is at `top`.
    eng::GameObject& makeFloor(float top = 0.0f, const std::string& name = "floor") {
        eng::GameObject& floor = scene().createObject(name);
        // The slab is 1 thick, so its centre lies half a unit below the top face: top = 2 puts the
        // centre at 1.5.
        floor.transform().setPosition({0.0f, top - 0.5f, 0.0f});
        floor.addComponent<eng::BoxCollider>().setSize({100.0f, 1.0f, 100.0f});
        return floor;
    }

    // The position is set in world space after parenting, so it is not an offset from the parent.
    // A box of size 1 at y = 0.5 rests on a floor whose top is 0.
    eng::Rigidbody& makeBox(const std::string& name, const glm::vec3& position, float size = 1.0f,
                            float mass = 1.0f, eng::Transform* parent = nullptr) {
        eng::GameObject& box = scene().createObject(name, parent);
        box.transform().setPosition(position);
        box.addComponent<eng::BoxCollider>().setSize(glm::vec3(size));
        eng::Rigidbody& body = box.addComponent<eng::Rigidbody>();
        body.setMass(mass);
        return body;
    }

    eng::GameObject& makeTrigger(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
        eng::GameObject& zone = scene().createObject(name);
        zone.transform().setPosition(position);
        auto& box = zone.addComponent<eng::BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        return zone;
    }

    // All recorders made here write to the one journal, which therefore keeps the order of
    // callbacks across objects; the label tells them apart.
    ContactRecorder& listen(eng::GameObject& object, const std::string& label) {
        return object.addComponent<ContactRecorder>(journal, label);
    }

    // Each frame runs exactly one fixed step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(eng::Time::kFixedStep);
    }
    // Rounds to the nearest whole step, so a quotient of 149.9999 runs 150 steps where truncation
    // would run 149.
    void simulate(double seconds) { step(static_cast<int>(std::lround(seconds / eng::Time::kFixedStep))); }
};

} // namespace test
