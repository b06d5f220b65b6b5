// The question a window session asks when its last save fails: why, with Retry and Quit anyway. The
// app shows it after the game's loop would have ended and runs frames until the player answers.
// Tested by tests/content/save_failed_test.cpp.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

#include <string>

namespace game {

class Menu_SaveFailed : public eng::Component {
public:
    static inline Menu_SaveFailed* instance = nullptr;

    enum class Choice { None, Retry, QuitAnyway };

    eng::Handle<eng::ui::Label> sReason;

    void onCreate() override;
    void onDestroy() override;

    // Shows the question with the store's reason, over whatever is on screen; the answer starts afresh.
    void Show(const std::string& reason);
    void Answer(Choice choice);
    Choice choice() const { return m_choice; }

private:
    Choice m_choice = Choice::None;
};

} // namespace game
