// The car market: one entry per vehicle, a select button on the vehicles the player owns, a buy
// button on the next one, and a lock with the price on the rest (dimmed while the saved coins are
// short). Vehicles are bought in order, so ownership stays one count, the record's i_Car.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class Menu_CarBuySelect;

class Menu_Market : public eng::Component {
public:
    struct CarUnit {
        int iCarUnitId = 0;
        eng::Handle<eng::GameObject> m_CarUnitButton;
        eng::Handle<eng::GameObject> m_CarUnit; // the vehicle display
        // What an entry not owned shows: a lock and the price; optional.
        eng::Handle<eng::GameObject> m_Lock;
        eng::Handle<eng::ui::Label> l_Price;
        // Marks the selected vehicle; optional.
        eng::Handle<eng::GameObject> m_Selected;
        // Dimmed while the player cannot afford the vehicle; optional.
        eng::Handle<eng::ui::Widget> m_Dim;
        // The button's caption, "buy" or "select" by the entry's state; optional.
        eng::Handle<eng::ui::Label> l_ButtonText;
        int i_Price = 0;
    };

    std::vector<CarUnit> m_CarUnitList;
    // Told the vehicle index once a selection is saved; the run registers itself here, so the
    // menu never reaches up to the level.
    std::function<void(int)> m_OnSelectCar;

    void onEnable() override;
    // Refreshes every entry; an entry turned from buy to select while shown holds its clicks a moment.
    void SetCarUnitList();

private:
    void refresh(bool holdChanged);
};

// The button of one market entry: selects an owned vehicle, or buys the next one when the market
// has put it in purchase mode.
class Menu_CarBuySelect : public eng::Component {
public:
    int i_CurUnitId = 0;
    int i_Cost = 1000;
    eng::Handle<Menu_Market> m_Menu_Market;

    void onCreate() override;
    void OnClick();
    bool buying() const { return b_Buy; }

private:
    friend class Menu_Market;
    void Buy();
    void Select();

    bool b_Buy = false;
};

} // namespace game
