/*
 * Tells the first instance from a copy by a flag the caller owns.
 */
#include "core/persistent_singleton.h"

#include "platform/scene/component.h"
#include "platform/scene/scene.h"

namespace game {

bool startPersistentSingleton(eng::Component& self, bool& created, SingletonCarrier carrier) {
    const bool rider = carrier == SingletonCarrier::Rider;
    // Nothing here clears the flag, so after the first instance every call with the same flag ends
    // in removal.
    if (created) {
        if (rider)
            self.scene().destroy(self);
        else
            self.scene().destroy(self.gameObject());
        return false;
    }
    if (!rider)
        self.scene().keepAcrossLoads(self.gameObject());
    created = true;
    return true;
}

} // namespace game
