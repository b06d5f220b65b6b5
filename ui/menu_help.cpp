/*
 * Pages through a help list and creates tips on demand. A click on a Menu_HelpControl reaches
 * SetPage, which moves iNextPage; UpdateList then compares it with iCurentPage, switches the page
 * objects and sets the two buttons. onStart must count the pages first, since a count of 0 makes
 * UpdateList skip the switch. Tips run separately: SetHelpful finds its flag in the shared player
 * record through helpfulFlag and replaces the tip on show.
 */
#include "ui/menu_help.h"

#include "persistence/profile.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"

#include <algorithm>

namespace game {

void Menu_Help::onStart() {
    m_started = true;
    iNumPageList = static_cast<int>(PageList.size());
    // The two values must differ, or UpdateList would see no change and leave the pages as they
    // are. With 1 against 0 it activates page 0 and deactivates the others.
    iCurentPage = 1;
    iNextPage = 0;
    UpdateList();
}

void Menu_Help::onEnable() {
    // Every opening starts on the first page; the first enable is onStart's.
    if (!m_started)
        return;
    iCurentPage = 1;
    iNextPage = 0;
    UpdateList();
}

// Stops at the ends instead of wrapping: with 4 pages, forward from page 3 gives min(4, 3) = 3,
// and back from page 0 gives max(-1, 0) = 0.
void Menu_Help::SetPage(int iDirect) {
    if (iDirect > 0)
        iNextPage = std::min(iNextPage + 1, iNumPageList - 1);
    else
        iNextPage = std::max(iNextPage - 1, 0);
    UpdateList();
}

void Menu_Help::UpdateList() {
    if (iNumPageList != 0 && iCurentPage != iNextPage) {
        iCurentPage = iNextPage;
        for (int k = 0; k < iNumPageList; ++k)
            if (eng::GameObject* page = PageList[static_cast<std::size_t>(k)].get())
                page->setActive(k == iCurentPage);
    }
    // Without pages there is nowhere to go: both buttons hide.
    const bool any = iNumPageList > 0;
    if (mButtons.size() > 0)
        if (eng::GameObject* back = mButtons[0].get())
            back->setActive(any && iCurentPage != 0);
    if (mButtons.size() > 1)
        if (eng::GameObject* forward = mButtons[1].get())
            forward->setActive(any && iCurentPage != iNumPageList - 1);
}

void Menu_HelpControl::onCreate() {
    if (auto* button = gameObject().getComponent<eng::ui::Button>()) {
        eng::Handle<Menu_HelpControl> self(this);
        button->onClick.add([self] {
            if (Menu_HelpControl* control = self.get(); control && control->isActiveAndEnabled())
                control->OnClick();
        });
    }
}

void Menu_HelpControl::OnClick() {
    if (Menu_Help* help = m_Menu_Help.get())
        help->SetPage(iListDirect);
}

std::int32_t* helpfulFlag(int tip) {
    structPlayerData& r = ProFile::str_PlayerData;
    std::int32_t* flags[] = {&r.iShowHelpful_01, &r.iShowHelpful_02, &r.iShowHelpful_03, &r.iShowHelpful_04,
                             &r.iShowHelpful_05, &r.iShowHelpful_06, &r.iShowHelpful_07, &r.iShowHelpful_08,
                             &r.iShowHelpful_09, &r.iShowHelpful_10};
    if (tip < 0 || tip >= static_cast<int>(std::size(flags)))
        return nullptr;
    return flags[tip];
}

int Menu_Helpful::SetHelpful() {
    const int tip = static_cast<int>(en_Helpful);
    std::int32_t* flag = helpfulFlag(tip);
    if (!flag || *flag != 0)
        return 0;
    eng::GameObject* parent = m_HelpfulParent.get();
    if (tip >= static_cast<int>(m_HelpfulTemplate.size()) ||
        !m_HelpfulTemplate[static_cast<std::size_t>(tip)] || !parent) {
        // Left for a later call: the flag stays 0, so the tip still shows once it can.
        if (!m_loggedMissing)
            eng::log::warn("tip {} has no template (there are {}); skipped", tip, m_HelpfulTemplate.size());
        m_loggedMissing = true;
        return 0;
    }
    *flag = 1;
    // One tip at a time: the tip still on show is destroyed before its successor is made under the
    // same parent.
    if (eng::GameObject* shown = m_CurentHelpful.get())
        scene().destroy(*shown);
    eng::GameObject* copy = &m_HelpfulTemplate[static_cast<std::size_t>(tip)](scene(), *parent);
    m_CurentHelpful = copy;
    return copy ? 1 : 0;
}

} // namespace game
