// Switches the driver figure between riding in the vehicle (limb colliders off, limb bodies kinematic
// and detecting nothing, so it moves with the car, can be animated and costs the physics nothing) and
// rag-doll (colliders on, bodies simulated, thrown with a velocity). The vehicle throws the driver once per
// run.
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <glm/glm.hpp>

#include <vector>

namespace game {

class RagdollHandler : public eng::Component {
public:
    // Gets a little more of the throw than the other limbs.
    eng::Rigidbody* PelvisRigidbodies = nullptr;

    // Collects the limbs and puts the figure into the carried mode.
    void onStart() override;

    void SetRagdoll_State(bool b_RegDol, const glm::vec3& v_Velosity);
    // Lays the thrown figure to rest where it lies: once the run has ended on it, it sleeps and costs
    // nothing. A figure on joints keeps twitching its thin limbs, so Bullet would never let it sleep
    // by itself; anything that hits it wakes it.
    void SetRest();

    // What was collected, in hierarchy order; for debug views and tests.
    const std::vector<eng::Handle<eng::Collider>>& colliders() const { return rigColliders; }
    const std::vector<eng::Handle<eng::Rigidbody>>& rigidbodies() const { return rigRigidbodies; }

private:
    void Collect(eng::GameObject& object);

    // Handles, because a limb may be destroyed (broken off) while the figure still lists it.
    std::vector<eng::Handle<eng::Collider>> rigColliders;
    std::vector<eng::Handle<eng::Rigidbody>> rigRigidbodies;
};

} // namespace game
