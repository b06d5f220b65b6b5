// Escape and the gamepad's Back button go back one panel: the first entry whose panel is showing has
// its button clicked (a panel's back or close button, the HUD's menu button that opens the pause).
// Entries are in priority order, the top-most panel first.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/button.h"

#include <vector>

namespace game {

class Menu_BackKey : public eng::Component {
public:
    struct Entry {
        eng::Handle<eng::GameObject> panel;
        eng::Handle<eng::ui::Button> button;
    };
    std::vector<Entry> m_Entries;

    void onUpdate() override;
    // Clicks the button of the first showing panel; false when none is showing.
    bool GoBack();
};

} // namespace game
