/*
 * Draws the market from the player record and turns clicks into purchases or selections. refresh
 * derives each entry's state from the record and hands its id, price and buy mode to the entry's
 * Menu_CarBuySelect. A click there changes the record first, then has the market refresh, then
 * saves. A vehicle's id is its index in m_CarUnitList, so reordering the list changes what a
 * stored record means.
 */
#include "ui/menu_market.h"

#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/log/log.h"
#include "platform/ui/activation.h"
#include "platform/ui/button.h"

namespace game {

namespace {

constexpr float kDimmedAlpha = 0.4f;

} // namespace

void Menu_Market::onEnable() {
    refresh(false); // what the market shows on opening is no change under the pointer
}

void Menu_Market::SetCarUnitList() {
    refresh(true);
}

void Menu_Market::refresh(bool holdChanged) {
    const structPlayerData& record = ProFile::str_PlayerData;
    for (std::size_t j = 0; j < m_CarUnitList.size(); ++j) {
        CarUnit& unit = m_CarUnitList[j];
        const int id = static_cast<int>(j);
        unit.iCarUnitId = id;
        // With i_Car at 2, vehicles 0 to 2 are owned, 3 is for sale and 4 onwards show no button.
        const bool owned = id <= record.i_Car;
        // Bought in order: only the vehicle after the highest owned one is for sale.
        const bool next = id == record.i_Car + 1;
        // Strictly greater, to agree with the test in Buy: at a price of 500, 500 coins leave the
        // entry dimmed and 501 do not.
        const bool affordable = record.iCoins > unit.i_Price;
        if (eng::GameObject* button = unit.m_CarUnitButton.get()) {
            // Read before activate below, which would make a newly shown button look as if it had
            // been showing already.
            const bool wasShown = button->activeInHierarchy();
            eng::ui::activate(*button, owned || next);
            if (auto* buySelect = button->getComponent<Menu_CarBuySelect>()) {
                // Bought under the pointer, the entry turns from buy to select: a quick second press
                // must not take it for a choice.
                if (holdChanged && wasShown && buySelect->b_Buy != next)
                    if (auto* b = button->getComponent<eng::ui::Button>())
                        b->holdClicks(eng::ui::Button::kChangeHold);
                buySelect->i_CurUnitId = id;
                // Written only after the comparison above, which needs the mode from the previous
                // refresh.
                buySelect->b_Buy = next;
                buySelect->i_Cost = unit.i_Price;
            }
        }
        if (eng::ui::Label* caption = unit.l_ButtonText.get())
            caption->setKey(next ? "buy" : "select");
        // The entry for sale keeps its lock beside the buy button until it is bought.
        if (eng::GameObject* lock = unit.m_Lock.get())
            eng::ui::activate(*lock, !owned);
        if (eng::ui::Label* price = unit.l_Price.get())
            price->setText(std::to_string(unit.i_Price));
        if (eng::GameObject* selected = unit.m_Selected.get())
            eng::ui::activate(*selected, owned && id == record.i_SelectCar);
        if (eng::ui::Widget* dim = unit.m_Dim.get())
            dim->color.a = owned || affordable ? 1.0f : kDimmedAlpha;
    }
}

void Menu_CarBuySelect::onCreate() {
    if (auto* button = gameObject().getComponent<eng::ui::Button>()) {
        // The callback holds a handle instead of `this`, so a click that comes after the component
        // is gone finds null and does nothing.
        eng::Handle<Menu_CarBuySelect> self(this);
        button->onClick.add([self] {
            if (Menu_CarBuySelect* b = self.get(); b && b->isActiveAndEnabled())
                b->OnClick();
        });
    }
}

void Menu_CarBuySelect::OnClick() {
    if (b_Buy)
        Buy();
    else
        Select();
}

void Menu_CarBuySelect::Buy() {
    structPlayerData& record = ProFile::str_PlayerData;
    // Equal is not enough: the player keeps at least one coin.
    if (i_Cost < 0 || record.iCoins <= i_Cost)
        return;
    record.iCoins -= i_Cost;
    // Adding one is right only because refresh puts just the entry after i_Car in buy mode. The
    // purchase leaves i_SelectCar alone, so the new vehicle still has to be selected.
    record.i_Car += 1;
    if (GameParameter::instace)
        GameParameter::instace->iUpdateHut = 1;
    if (Menu_Market* market = m_Menu_Market.get())
        market->SetCarUnitList();
    saveProgress();
}

void Menu_CarBuySelect::Select() {
    structPlayerData& record = ProFile::str_PlayerData;
    Menu_Market* market = m_Menu_Market.get();
    int id = i_CurUnitId;
    // A negative id becomes a huge unsigned value and fails this test as well. Without a market
    // only the ownership limits apply.
    const bool inList = !market || static_cast<std::size_t>(id) < market->m_CarUnitList.size();
    if (id < 0 || id > record.i_Car || !inList) {
        eng::log::warn(
            "market button for vehicle {} clicked, but the player owns vehicles 0 to {}; vehicle 0 is "
            "selected",
            id, record.i_Car);
        id = 0;
    }
    record.i_SelectCar = id;
    if (market) {
        // The record already holds the new choice when the callback runs, and saving comes after
        // it.
        if (market->m_OnSelectCar)
            market->m_OnSelectCar(id);
        market->SetCarUnitList();
    }
    saveProgress();
}

} // namespace game
