/*
 * Registers, during static initialization, a reset that nulls both camera singleton pointers
 * without deleting anything.
 */
#include "camera/camera_effects.h"
#include "camera/camera_handler.h"
#include "support/globals.h"

namespace game {
namespace {

const GlobalsReset cameraReset([] {
    CameraHandler::instace = nullptr;
    CameraEffects::instance = nullptr;
});

} // namespace
} // namespace game
