/*
 * Registers a reset that clears the camera handler's shared pointer.
 */
#include "camera/camera_handler.h"
#include "support/globals.h"

namespace game {
namespace {

const GlobalsReset cameraReset([] { CameraHandler::instace = nullptr; });

} // namespace
} // namespace game
