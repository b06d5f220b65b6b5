// Keeps the first object that carries it alive across scene loads; any later carrier removes itself.
#pragma once

#include "platform/scene/component.h"

namespace game {

class KeepAcrossScenes : public eng::Component {
public:
    static inline bool b_GlobalObject = false;

    void onCreate() override;
};

} // namespace game
