// The car market: one tile per vehicle with its name, its picture turning on a stand, its price or
// the mark of the selected car, and the button that buys or selects it.
// Tested by tests/content/market_screens_test.cpp (saved coins buy the next vehicle, selecting it repaints
// the waiting car, a relaunch keeps both), tests/content/screens_gl_test.cpp (each vehicle in its colours,
// locks on those not owned) and tests/content/focus_test.cpp.
#include "content/panels/panels.h"
#include "content/ui_kit.h"

#include "platform/ui/tween.h"
#include "run/level_handler.h"
#include "ui/menu_market.h"

#include <algorithm>
#include <string>

namespace content::panels {

namespace {

using eng::GameObject;
using namespace game::palette;
using namespace kit;

// The vehicle's colour has three channels; the alpha is fixed at 1 so its parts are opaque.
Color paintColour(const glm::vec3& c) {
    return {c.r, c.g, c.b, 1.0f};
}

// The vehicle from the side, in its own colours and shape, turning as on a show stand.
GameObject& marketCar(GameObject& parent, const VehicleEntry& v) {
    // All the parts hang under this one object, so a single scale turns the car as a whole, and
    // marketEntry gets one handle for it.
    auto& stand = add<eng::ui::Widget>(parent, "CarUnit");
    stand.offset = {0.0f, -40.0f};
    stand.size = {150.0f, 90.0f};
    GameObject& car = stand.gameObject();
    // Y grows downwards. The body's lower edge stays at 10 whatever its height, as its centre is
    // 10 minus half of it: 27 px gives a centre of -3.5 and a top at -17. Hood, cabin and spoiler
    // subtract the full height, so they ride up with a taller chassis while the wheels stay put.
    const float body = 60.0f * v.chassisHeight; // 27 px at the usual 0.45 m
    sprite(car, {.name = "Body",
                 .at = {0.0f, 10.0f - 0.5f * body},
                 .size = {120.0f, body},
                 .color = paintColour(v.paint),
                 .radius = 10.0f});
    sprite(car, {.name = "Hood",
                 .at = {28.0f, 6.0f - body},
                 .size = {52.0f, 10.0f},
                 .color = paintColour(v.trim),
                 .radius = 5.0f});
    sprite(car, {.name = "Cabin",
                 .at = {-12.0f, -4.0f - body},
                 .size = {40.0f, 24.0f},
                 .color = {0.55f, 0.75f, 0.92f, 1.0f},
                 .radius = 8.0f});
    if (v.spoiler) {
        sprite(car, {.name = "SpoilerPost",
                     .at = {-52.0f, -2.0f - body},
                     .size = {6.0f, 16.0f},
                     .color = kMuted,
                     .radius = 2.0f});
        sprite(car, {.name = "Spoiler",
                     .at = {-52.0f, -12.0f - body},
                     .size = {30.0f, 7.0f},
                     .color = paintColour(v.trim),
                     .radius = 3.0f});
    }
    sprite(car, {.name = "WheelBack",
                 .at = {-34.0f, 14.0f},
                 .size = {28.0f, 28.0f},
                 .color = kNavy,
                 .radius = 14.0f});
    sprite(car, {.name = "WheelFront",
                 .at = {34.0f, 14.0f},
                 .size = {28.0f, 28.0f},
                 .color = kNavy,
                 .radius = 14.0f});
    // Only the width shrinks, to a fifth and back, which reads as a turn: the 120 px body narrows
    // to 24 px and never vanishes. It ignores the time scale, so the car keeps turning while game
    // time is slowed or stopped.
    auto& turn = car.addComponent<eng::ui::TweenScale>();
    turn.from = glm::vec2(1.0f);
    turn.to = glm::vec2(0.2f, 1.0f);
    turn.duration = 1.6f;
    turn.curve = eng::ui::Curve::EaseInOut;
    turn.style = eng::ui::TweenStyle::PingPong;
    turn.ignoreTimeScale = true;
    return car;
}

// Builds one tile, then registers its parts with the market. The index only names the object here;
// it matches the place in m_CarUnitList because buildMarket adds the tiles in order.
void marketEntry(GameObject& p, game::Menu_Market& market, const VehicleEntry& v, int index, float x) {
    const std::string name = "Car" + std::to_string(index);
    auto& tile =
        sprite(p, {.name = name.c_str(), .at = {x, 10.0f}, .size = {172.0f, 360.0f}, .radius = 24.0f});
    GameObject& o = tile.gameObject();
    label(o, {.name = "Name",
              .text = v.name,
              .at = {0.0f, -145.0f},
              .size = {162.0f, 40.0f},
              .fontSize = 24.0f,
              .shrinkToFit = true});
    GameObject& car = marketCar(o, v);

    // Padlock and price are children of this pill, so they show and hide with it. The price box
    // starts at -37, just right of the padlock's edge at -40.
    auto& lock = sprite(
        o, {.name = "Lock", .at = {0.0f, 50.0f}, .size = {150.0f, 56.0f}, .color = kMuted, .radius = 28.0f});
    sprite(
        lock.gameObject(),
        {.name = "Shackle", .at = {-52.0f, -8.0f}, .size = {18.0f, 16.0f}, .color = kWhite, .radius = 8.0f});
    sprite(lock.gameObject(),
           {.name = "Padlock", .at = {-52.0f, 4.0f}, .size = {24.0f, 20.0f}, .color = kGold, .radius = 4.0f});
    auto& price = label(
        lock.gameObject(),
        {.name = "Price", .at = {16.0f, 0.0f}, .size = {106.0f, 50.0f}, .fontSize = 30.0f, .color = kWhite});
    // Takes the same spot as the lock pill, so showing both would draw one over the other.
    auto& selected = label(o, {.name = "Selected",
                               .key = "selected_car",
                               .at = {0.0f, 50.0f},
                               .size = {166.0f, 44.0f},
                               .fontSize = 26.0f,
                               .color = kGo,
                               .shrinkToFit = true});

    auto& b = button(o, {.name = "Button",
                         .key = "select",
                         .at = {0.0f, 130.0f},
                         .size = {150.0f, 70.0f},
                         .fontSize = 28.0f});
    auto& buySelect = b.gameObject().addComponent<game::Menu_CarBuySelect>();
    buySelect.m_Menu_Market = &market;
    game::Menu_Market::CarUnit unit;
    unit.m_CarUnitButton = &b.gameObject();
    unit.m_CarUnit = &car;
    unit.m_Lock = &lock.gameObject();
    unit.l_Price = &price;
    unit.m_Selected = &selected.gameObject();
    unit.m_Dim = &tile;
    // The button makes its own caption, so it is looked up once the button exists; "select" is
    // just the text it starts with.
    unit.l_ButtonText = b.gameObject().getComponentInChildren<eng::ui::Label>();
    unit.i_Price = v.price;
    market.m_CarUnitList.push_back(unit);
}

} // namespace

// The Menu_Market component has to exist before the tiles, since each one points its button at it
// and joins its list. The panel is returned hidden, for the main menu's market button to open.
GameObject& buildMarket(PanelContext& s) {
    // 940 wide: inside the 960 units a 4:3 window leaves.
    GameObject& p = modalPanel(
        s.root,
        {.name = "Market", .depth = kSubPanelDepth, .cardAt = {0.0f, -5.0f}, .cardSize = {940.0f, 610.0f}});
    label(p, {.name = "Title",
              .key = "market",
              .at = {0.0f, -255.0f},
              .size = {800.0f, 70.0f},
              .fontSize = 56.0f});
    auto& market = p.addComponent<game::Menu_Market>();
    // The run hears the selection through its level handler, whichever level scene is loaded.
    market.m_OnSelectCar = [](int id) {
        // Looked up at each selection rather than captured, so no pointer to an unloaded level is
        // kept; with no level there is nothing to tell.
        if (game::LevelHandler* level = game::LevelHandler::instace)
            level->SetNewCar(id);
    };
    // Five tiles are what the card holds: at a 184 px step their centres run from -368 to 368 and
    // their edges reach 454 of the card's 470. Vehicles after the fifth get no tile. Three would
    // stand at -184, 0 and 184. With none the loop is skipped, so count - 1 is never worked out.
    const std::size_t count = std::min<std::size_t>(s.vehicles.size(), 5);
    for (std::size_t i = 0; i < count; ++i)
        marketEntry(p, market, s.vehicles[i], static_cast<int>(i),
                    184.0f * (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)));
    // Also enters the panel in the shared Back list. The button's top, at 210, clears the tiles'
    // lower edge at 190.
    closeButton(s, p, {0.0f, 255.0f});
    p.setActive(false);
    return p;
}

} // namespace content::panels
