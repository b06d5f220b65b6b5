// The car market: which entries select, buy or stay locked for the vehicles owned, purchases at the
// edge of the price, and a button index beyond what the player owns or the list holds.
#include "ui/menu_market.h"

#include "platform/input/ui_click.h"
#include "support/stored_record.h"
#include "support/ui_fixture.h"

#include <string>
#include <vector>

namespace {

using game::Menu_CarBuySelect;
using game::Menu_Market;

// Tests the market by setting the player's record, refreshing the list and then looking at the
// entries or pressing a button. The fixture builds five entries, each with a button, a lock with a
// price label, a selection mark and a widget to dim, and hands them to the market as units priced
// from this table. A press changes the record through the market, and the tests compare that with
// the stored copy. A callback collects the vehicle ids the market reports.
constexpr int kPrices[] = {0, 400, 1500, 4000, 9000};

class MarketTest : public test::UiTest {
protected:
    Menu_Market* market = nullptr;
    std::vector<Menu_CarBuySelect*> buttons;
    std::vector<int> told; // what the market told the run

    MarketTest() {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& p = panel("Market");
        market = &p.addComponent<Menu_Market>();
        market->m_OnSelectCar = [this](int id) { told.push_back(id); };
        for (int j = 0; j < 5; ++j) {
            const std::string name = "Car" + std::to_string(j);
            eng::GameObject& entry = panel(name.c_str(), &p);
            entry.getComponent<eng::ui::Widget>()->offset = {-480.0f + 240.0f * static_cast<float>(j), 0.0f};
            auto& b = button("Button", &entry);
            auto& buySelect = b.gameObject().addComponent<Menu_CarBuySelect>();
            buySelect.m_Menu_Market = market;
            // A wrong index on purpose: the market rewrites it on every refresh.
            buySelect.i_CurUnitId = 99;
            buttons.push_back(&buySelect);
            eng::GameObject& lock = panel("Lock", &entry);
            Menu_Market::CarUnit unit;
            unit.m_CarUnitButton = &b.gameObject();
            unit.m_CarUnit = &entry;
            unit.m_Lock = &lock;
            unit.l_Price = &label("Price", &lock);
            unit.m_Selected = &panel("Selected", &entry);
            unit.m_Dim = entry.getComponent<eng::ui::Widget>();
            unit.i_Price = kPrices[j];
            market->m_CarUnitList.push_back(unit);
        }
    }

    static game::structPlayerData& record() { return game::ProFile::str_PlayerData; }
    // The record has to be filled before the refresh, since the entries are set from it. car is
    // the highest vehicle owned, not a count: 2 means that 0, 1 and 2 are owned.
    void open(int car, int coins, int select = 0) {
        record().i_Car = car;
        record().iCoins = coins;
        record().i_SelectCar = select;
        frames(2);
        market->SetCarUnitList();
    }
    const Menu_Market::CarUnit& unit(int j) const {
        return market->m_CarUnitList[static_cast<std::size_t>(j)];
    }
    bool buttonShown(int j) const { return unit(j).m_CarUnitButton.get()->activeInHierarchy(); }
    bool locked(int j) const { return unit(j).m_Lock.get()->activeInHierarchy(); }
    bool click(int j) { return eng::ui::click(engine, "Ui/Market/Car" + std::to_string(j) + "/Button"); }
    static game::structPlayerData stored() { return test::storedPlayerRecord(); }
};

// The three strings are read at index 0 to 4, so each needs five characters, one per entry in list
// order.
struct EntriesCase {
    const char* name;
    int car;
    int coins;
    const char* shown;  // per entry: S select, B buy, - no button
    const char* locks;  // per entry: L locked, - owned
    const char* dimmed; // per entry: D dimmed, - not
};

class MarketEntries : public MarketTest, public ::testing::WithParamInterface<EntriesCase> {};

TEST_P(MarketEntries, SelectOwnedBuyTheNextLockTheRest) {
    const EntriesCase& c = GetParam();
    open(c.car, c.coins);
    for (int j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(buttons[static_cast<std::size_t>(j)]->i_CurUnitId, j);
        EXPECT_EQ(unit(j).iCarUnitId, j);
        const char shown = !buttonShown(j) ? '-' : buttons[static_cast<std::size_t>(j)]->buying() ? 'B' : 'S';
        EXPECT_EQ(shown, c.shown[j]);
        EXPECT_EQ(locked(j) ? 'L' : '-', c.locks[j]);
        EXPECT_EQ(unit(j).m_Dim.get()->color.a < 1.0f ? 'D' : '-', c.dimmed[j]);
        // The price label sits under the lock, so its text is checked just where the lock is
        // visible.
        if (locked(j)) {
            EXPECT_EQ(unit(j).l_Price.get()->text(), std::to_string(kPrices[j]));
        }
    }
}

// With vehicle 0 owned and 1600 coins, entries 1 (400) and 2 (1500) are bright and 3 (4000) is
// dimmed, yet only entry 1 can be bought: order decides the button, coins the dimming. In the rich
// case 9001 is one above the last price, and entry 4 still has no button.
INSTANTIATE_TEST_SUITE_P(Cases, MarketEntries,
                         ::testing::Values(EntriesCase{"FreshProfile", 0, 0, "SB---", "-LLLL", "-DDDD"},
                                           EntriesCase{"FreshWithCoins", 0, 1600, "SB---", "-LLLL", "---DD"},
                                           EntriesCase{"ThreeOwned", 2, 0, "SSSB-", "---LL", "---DD"},
                                           EntriesCase{"ThreeOwnedRich", 2, 9001, "SSSB-", "---LL", "-----"},
                                           EntriesCase{"AllOwned", 4, 0, "SSSSS", "-----", "-----"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PurchaseCase {
    const char* name;
    int coins;
    bool bought;
};

class MarketPurchase : public MarketTest, public ::testing::WithParamInterface<PurchaseCase> {};

// Equal coins are not enough; one more buys the vehicle, saves at once and opens the next.
TEST_P(MarketPurchase, BuysOnlyWithMoreCoinsThanThePrice) {
    const PurchaseCase& c = GetParam();
    open(0, c.coins);
    ASSERT_TRUE(click(1));
    EXPECT_EQ(record().i_Car, c.bought ? 1 : 0);
    // With 401 coins and a price of 400 one coin is left; with exactly 400 nothing is taken.
    EXPECT_EQ(record().iCoins, c.bought ? c.coins - kPrices[1] : c.coins);
    EXPECT_EQ(record().i_SelectCar, 0) << "buying is not selecting";
    EXPECT_EQ(stored().i_Car, c.bought ? 1 : 0) << "saved with the purchase";
    // Owning vehicle 1 makes entry 2 the next for sale, so its button appears without the test
    // asking for a refresh.
    EXPECT_EQ(buttonShown(2), c.bought) << "the market refreshed";
    EXPECT_EQ(!locked(1), c.bought);
    EXPECT_TRUE(told.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MarketPurchase,
                         ::testing::Values(PurchaseCase{"CoinsEqualThePrice", kPrices[1], false},
                                           PurchaseCase{"OneCoinMore", kPrices[1] + 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MarketTest, SelectingSavesAndTellsTheRun) {
    open(2, 0);
    ASSERT_TRUE(click(2));
    EXPECT_EQ(record().i_SelectCar, 2);
    EXPECT_EQ(stored().i_SelectCar, 2);
    EXPECT_EQ(told, std::vector<int>{2});
    // The mark moves from vehicle 0, which open selected by default, to 2.
    EXPECT_TRUE(unit(2).m_Selected.get()->activeInHierarchy());
    EXPECT_FALSE(unit(0).m_Selected.get()->activeInHierarchy());
}

struct MendCase {
    const char* name;
    int index;
};

class MarketMend : public MarketTest, public ::testing::WithParamInterface<MendCase> {};

// A button's index comes from the scene: one the player does not own, or beyond the list, selects
// vehicle 0 instead.
TEST_P(MarketMend, AnIndexBeyondTheOwnedVehiclesSelectsVehicleZero) {
    // All five are owned and 3 is selected, so a 0 afterwards must have been written by the press.
    open(4, 0, 3);
    // Set after open, because the refresh would put the right index back; the handler is called
    // directly, with no frame in between.
    buttons[0]->i_CurUnitId = GetParam().index;
    buttons[0]->OnClick();
    EXPECT_EQ(record().i_SelectCar, 0);
    EXPECT_EQ(told, std::vector<int>{0});
}

// 5 is the first index past the five entries, -1 the last one before them.
INSTANTIATE_TEST_SUITE_P(Cases, MarketMend,
                         ::testing::Values(MendCase{"BeyondTheList", 5}, MendCase{"Negative", -1},
                                           MendCase{"FarBeyond", 1 << 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MarketTest, AnIndexBeyondTheOwnedButInTheListSelectsVehicleZero) {
    // Vehicles 0 and 1 are owned, so index 3 names a real entry that is still locked; a check
    // against the list's length alone would let it through.
    open(1, 0, 1);
    buttons[0]->i_CurUnitId = 3;
    buttons[0]->OnClick();
    EXPECT_EQ(record().i_SelectCar, 0);
}

} // namespace
