/*
 * Turns trigger contacts into changes of the run's state: each handler filters by collider tag and
 * its own one-time flag, then acts on the level handler or the vehicle.
 */
#include "run/level_triggers.h"

#include "core/collider_tags.h"
#include "core/game_parameter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "run/level_handler.h"
#include "vehicle/ufo.h"

namespace game {

void NextLevel::onStart() {
    if (auto* mesh = gameObject().getComponent<eng::MeshRenderer>())
        mesh->setEnabled(false);
}

void NextLevel::onTriggerEnter(eng::Collider& other) {
    if (other.tag() != tag::kPlayer || b_EnterTriger)
        return;
    if (GameParameter::instace)
        GameParameter::instace->isPlaying = false;
    // Set before Finish(), so a further contact cannot finish the run twice.
    b_EnterTriger = true;
    if (LevelHandler::instace)
        LevelHandler::instace->Finish();
}

void SpringBoardTrigger::onTriggerEnter(eng::Collider& other) {
    if (other.tag() != tag::kUfo || b_TriggerEnter)
        return;
    // The vehicle's colliders may sit on child objects of the one that carries the controller.
    Ufo* ufo = other.gameObject().getComponentInParent<Ufo>();
    if (ufo && ufo->en_UfoState == enum_UfoState::UFO_ACCELERATION) {
        // The run enters its jump state before the vehicle is told to fly; without a level handler
        // the vehicle is launched all the same.
        if (LevelHandler::instace)
            LevelHandler::instace->en_LevelHandlerState = enumLevelHandlerState::LEVEL_JUMP;
        ufo->SetFly();
        ufo->SetAcceleration(0.0f);
    }
    b_TriggerEnter = true;
}

} // namespace game
