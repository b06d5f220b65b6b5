// Escape and the gamepad's Back and B go back one panel: the first entry whose panel is showing has
// its button clicked (a panel's back or close button, the HUD's menu button that opens the pause).
// Entries are in priority order, the top-most panel first. P and the gamepad's Start open the pause
// from the run HUD and resume from the pause; losing the window's focus during a run opens the pause
// too, and the focus coming back leaves it open.
// Tested through tests/content/screens_test.cpp (Escape goes back one panel from each side screen, and pauses
// and resumes a run), tests/content/focus_test.cpp (Back closes an open list alone; losing the window pauses
// a run and P resumes it) and tests/content/input_paths_test.cpp.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/button.h"

#include <functional>
#include <vector>

namespace game {

class Menu_BackKey : public eng::Component {
public:
    struct Entry {
        eng::Handle<eng::GameObject> panel;
        eng::Handle<eng::ui::Button> button;
    };
    std::vector<Entry> m_Entries;
    // The HUD's menu button, which opens the pause, and the pause panel's resume button.
    eng::Handle<eng::ui::Button> m_PauseButton;
    eng::Handle<eng::ui::Button> m_ResumeButton;
    // True while a run is under way (from its run-up to its end); without it the focus never pauses.
    std::function<bool()> m_RunInProgress;

    void onUpdate() override;
    // Clicks the button of the first showing panel; false when none is showing.
    bool GoBack();
    // Opens the pause from the run HUD, or resumes when the pause is open; false when neither shows.
    bool TogglePause();
    // Opens the pause when a run is under way and not paused yet.
    bool PauseRun();
};

} // namespace game
