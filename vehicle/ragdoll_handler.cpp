#include "vehicle/ragdoll_handler.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace game {

namespace {
constexpr float kLimbMass = 0.3f;
constexpr float kPelvisThrow = 1.1f;
} // namespace

void RagdollHandler::onStart() {
    rigColliders.clear();
    rigRigidbodies.clear();
    Collect(gameObject());
    SetRagdoll_State(false, glm::vec3(0.0f));
}

// Depth first, parents before children; inactive branches are left out, switched-off components are not.
void RagdollHandler::Collect(eng::GameObject& object) {
    if (!object.activeInHierarchy())
        return;
    for (const auto& c : object.components()) {
        if (c->isDestroying())
            continue;
        if (auto* collider = dynamic_cast<eng::Collider*>(c.get()))
            rigColliders.emplace_back(collider);
        else if (auto* body = dynamic_cast<eng::Rigidbody*>(c.get()))
            rigRigidbodies.emplace_back(body);
    }
    for (eng::Transform* child : object.transform().children())
        Collect(child->gameObject());
}

void RagdollHandler::SetRagdoll_State(bool b_RegDol, const glm::vec3& v_Velosity) {
    for (const auto& collider : rigColliders)
        if (collider)
            collider->setEnabled(b_RegDol);
    for (const auto& body : rigRigidbodies) {
        if (!body)
            continue;
        body->setMass(kLimbMass);
        body->setKinematic(!b_RegDol);
        // Carried, a limb touches nothing, so the physics world need not simulate it at all.
        body->setDetectCollisions(b_RegDol);
        body->setVelocity(v_Velosity);
    }
    // The pelvis last, so it keeps the larger share even when it is one of the listed bodies.
    if (!rigRigidbodies.empty() && PelvisRigidbodies)
        PelvisRigidbodies->setVelocity(v_Velosity * kPelvisThrow);
}

void RagdollHandler::SetRest() {
    for (const auto& body : rigRigidbodies)
        if (body && !body->isKinematic())
            body->sleep();
}

} // namespace game
