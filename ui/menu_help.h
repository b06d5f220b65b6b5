// Help pages and one-time tips. Menu_Help shows one page of its list at a time, with a back button
// hidden on the first page and a forward button hidden on the last; Menu_HelpControl is the
// component on those buttons. Menu_Helpful shows a tip from its template while the tip's flag in the
// player record is 0 and sets the flag, so each tip shows once per profile (stored with the next
// save).
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class Menu_Help : public eng::Component {
public:
    std::vector<eng::Handle<eng::GameObject>> PageList;
    int iNumPageList = 0;
    int iCurentPage = 0;
    int iNextPage = 0;
    // [0] back, [1] forward.
    std::vector<eng::Handle<eng::GameObject>> mButtons;

    void onStart() override;
    void onEnable() override;
    void SetPage(int iDirect);

private:
    void UpdateList();
    bool m_started = false;
};

class Menu_HelpControl : public eng::Component {
public:
    eng::Handle<Menu_Help> m_Menu_Help;
    int iListDirect = 1; // above 0 pages forward, 0 or below back

    void onCreate() override;
    void OnClick();
};

enum class enum_Helpful : std::int32_t {
    HELPFUL_01 = 0,
    HELPFUL_02 = 1,
    HELPFUL_03 = 2,
    HELPFUL_04 = 3,
    HELPFUL_05 = 4,
    HELPFUL_06 = 5,
    HELPFUL_07 = 6,
    HELPFUL_08 = 7,
    HELPFUL_09 = 8,
};

class Menu_Helpful : public eng::Component {
public:
    // Makes a fresh copy of a tip under the parent it is given.
    using Template = std::function<eng::GameObject&(eng::Scene&, eng::GameObject& parent)>;

    eng::Handle<eng::GameObject> m_CurentHelpful;
    eng::Handle<eng::GameObject> m_HelpfulParent;
    std::vector<Template> m_HelpfulTemplate; // by enum_Helpful
    enum_Helpful en_Helpful = enum_Helpful::HELPFUL_01;

    // 1 when it created the tip, 0 otherwise.
    int SetHelpful();

private:
    bool m_loggedMissing = false;
};

// The record's flag of a tip: iShowHelpful_01 for HELPFUL_01 up to iShowHelpful_10 for the value 9;
// null for any other value.
std::int32_t* helpfulFlag(int tip);

} // namespace game
