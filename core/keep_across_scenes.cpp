#include "core/keep_across_scenes.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace game {

void KeepAcrossScenes::onCreate() {
    if (b_GlobalObject) {
        scene().destroy(gameObject());
        return;
    }
    scene().keepAcrossLoads(gameObject());
    b_GlobalObject = true;
}

} // namespace game
