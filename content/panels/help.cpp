// The help: the first-run card of three steps, and the help pages opened from the menu and the
// options, each a title, a picture drawn from plain shapes and a line or two of text.
// Tested by tests/content/help_screens_test.cpp (the pages turn with their buttons and reopen on the first;
// from the options they go back there), tests/content/screens_test.cpp (a new player is greeted by the
// first-run card) and tests/content/focus_test.cpp (the card starts on Got it).
#include "content/panels/panels.h"
#include "content/ui_kit.h"

#include "ui/menu_help.h"

#include <string>

namespace content::panels {

namespace {

using eng::GameObject;
using namespace game::palette;
using namespace kit;

// Places a car by the centre of its body, facing right, with y growing downwards. The parts add up
// to fixed outer edges: the cabin's top is 37 above the centre and the wheels' bottom 34 below it,
// so a caller can stand the car on a surface by subtracting 34 from the surface's y.
void carShape(GameObject& parent, glm::vec2 at, bool flame) {
    if (flame) {
        // The flame trails on the left: centred 62 behind the body and 44 wide, it ends 40 from
        // the centre while the body starts at 45, so the two overlap by 5 and no gap shows.
        sprite(parent, {.name = "Flame",
                        .at = {at.x - 62.0f, at.y},
                        .size = {44.0f, 26.0f},
                        .color = kAccent,
                        .radius = 13.0f});
        sprite(parent, {.name = "FlameCore",
                        .at = {at.x - 56.0f, at.y},
                        .size = {24.0f, 14.0f},
                        .color = kGold,
                        .radius = 7.0f});
    }
    sprite(parent, {.name = "Body", .at = at, .size = {90.0f, 40.0f}, .color = kAccent, .radius = 12.0f});
    sprite(parent, {.name = "Cabin",
                    .at = {at.x + 8.0f, at.y - 26.0f},
                    .size = {44.0f, 22.0f},
                    .color = kSide,
                    .radius = 8.0f});
    sprite(parent, {.name = "WheelBack",
                    .at = {at.x - 24.0f, at.y + 22.0f},
                    .size = {24.0f, 24.0f},
                    .color = kNavy,
                    .radius = 12.0f});
    sprite(parent, {.name = "WheelFront",
                    .at = {at.x + 24.0f, at.y + 22.0f},
                    .size = {24.0f, 24.0f},
                    .color = kNavy,
                    .radius = 12.0f});
}

// Fills the picture of one page, picked by its place in the table of buildHelpPages, so reordering
// that table means reordering these cases too. Positions are measured from the centre of a 700 by
// 220 box: shapes have to stay within 350 sideways and 110 up or down, or they run into the title
// or the text.
void pagePicture(GameObject& pic, int page) {
    switch (page) {
    case 0: // the run-up: a road with its start line and the car speeding along
        sprite(
            pic,
            {.name = "Road", .at = {0.0f, 40.0f}, .size = {640.0f, 36.0f}, .color = kMuted, .radius = 8.0f});
        sprite(pic, {.name = "StartLine",
                     .at = {170.0f, 40.0f},
                     .size = {10.0f, 36.0f},
                     .color = kWhite,
                     .radius = 2.0f});
        // The middle line is shifted 12 to the right by i % 2, giving x of -300, -288 and -300.
        // The name is a temporary string that lives only until the sprite call ends, so its
        // pointer must not be kept beyond that.
        for (int i = 0; i < 3; ++i)
            sprite(pic, {.name = ("Speed" + std::to_string(i)).c_str(),
                         .at = {-300.0f + 12.0f * static_cast<float>(i % 2),
                                -20.0f + 18.0f * static_cast<float>(i)},
                         .size = {60.0f, 8.0f},
                         .color = kSide,
                         .radius = 4.0f});
        // The wheels reach 34 below the car's centre, so -12 puts them at 22, exactly the top of
        // the road (40 less half of 36). Move the road and this y has to follow.
        carShape(pic, {-190.0f, -12.0f}, false);
        break;
    case 1: // the jump: a ramp, the arc off its top and a tap
        for (int i = 0; i < 5; ++i) {
            // The columns grow from 16 to 88 in steps of 18. Taking half the height off 70 for the
            // centre keeps every foot on the same line: the last one is centred at 26 and spans
            // -18 to 70.
            const float h = 16.0f + 18.0f * static_cast<float>(i);
            sprite(pic, {.name = ("Ramp" + std::to_string(i)).c_str(),
                         .at = {-250.0f + 34.0f * static_cast<float>(i), 70.0f - h * 0.5f},
                         .size = {32.0f, h},
                         .color = kMuted,
                         .radius = 4.0f});
        }
        for (int i = 0; i < 5; ++i) {
            const float t = static_cast<float>(i);
            // A parabola sampled at five points: y runs -10, -44, -66, -76, -74, so the dots
            // climb, flatten and just begin to fall by the last. It starts near the ramp's top
            // edge at -18 and leads to the car at x 150.
            sprite(pic, {.name = ("Arc" + std::to_string(i)).c_str(),
                         .at = {-80.0f + 40.0f * t, -10.0f - 40.0f * t + 6.0f * t * t},
                         .size = {14.0f, 14.0f},
                         .color = kSide,
                         .radius = 7.0f});
        }
        carShape(pic, {150.0f, -70.0f}, false);
        sprite(pic, {.name = "Tap", .at = {250.0f, 40.0f}, .size = {70.0f, 70.0f}, .radius = 35.0f});
        sprite(pic, {.name = "Finger",
                     .at = {250.0f, 40.0f},
                     .size = {30.0f, 30.0f},
                     .color = kSide,
                     .radius = 15.0f});
        break;
    // The braces are required: without them the later case labels would jump past the
    // initialisation of the frame reference, which C++ rejects.
    case 2: { // the boost: the car in the air with its flame, and the gauge that runs down
        carShape(pic, {0.0f, -40.0f}, true);
        auto& frame = sprite(pic, {.name = "Gauge",
                                   .at = {0.0f, 55.0f},
                                   .size = {360.0f, 34.0f},
                                   .color = kNavySoft,
                                   .radius = 12.0f});
        // A child of the gauge, so placed from the gauge's centre: it spans -170 to 10 inside a
        // frame of -180 to 180, which leaves a margin of 10 on the left and shows the gauge about
        // half used.
        sprite(frame.gameObject(), {.name = "Left",
                                    .at = {-80.0f, 0.0f},
                                    .size = {180.0f, 22.0f},
                                    .color = kAccent,
                                    .radius = 8.0f});
        sprite(pic, {.name = "Hold", .at = {250.0f, -10.0f}, .size = {70.0f, 70.0f}, .radius = 35.0f});
        sprite(pic, {.name = "Finger",
                     .at = {250.0f, -10.0f},
                     .size = {30.0f, 30.0f},
                     .color = kSide,
                     .radius = 15.0f});
        break;
    }
    case 3: // walls and coins: a brick wall the car breaks, and the coins it pays
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                // Counts 0 to 8 across the rows, so each brick has its own name. Only the middle
                // row is odd: it moves 14 to the right and takes the other colour, which gives the
                // wall its bond.
                const std::string brick = "Brick" + std::to_string(row * 3 + col);
                sprite(pic, {.name = brick.c_str(),
                             .at = {-40.0f + 52.0f * static_cast<float>(col) + (row % 2 ? 14.0f : 0.0f),
                                    -40.0f + 34.0f * static_cast<float>(row)},
                             .size = {48.0f, 30.0f},
                             .color = row % 2 ? kMuted : kHintText,
                             .radius = 4.0f});
            }
        carShape(pic, {-200.0f, 20.0f}, false);
        // The coins zigzag downwards: x alternates between 170 and 216 while y goes -50, -10, 30,
        // 70.
        for (int i = 0; i < 4; ++i)
            sprite(pic, {.name = ("Coin" + std::to_string(i)).c_str(),
                         .at = {170.0f + 46.0f * static_cast<float>(i % 2),
                                -50.0f + 40.0f * static_cast<float>(i)},
                         .size = {34.0f, 34.0f},
                         .color = kGold,
                         .radius = 17.0f});
        break;
    // Page 4 lands here, and so would any page added to the table without a case of its own.
    default: // upgrades: three cards, two for coins and one for a video
        for (int i = 0; i < 3; ++i) {
            const float x = -170.0f + 170.0f * static_cast<float>(i);
            auto& c = sprite(pic, {.name = ("Card" + std::to_string(i)).c_str(),
                                   .at = {x, 0.0f},
                                   .size = {130.0f, 170.0f},
                                   .radius = 16.0f});
            sprite(c.gameObject(), {.name = "Pill",
                                    .at = {0.0f, 55.0f},
                                    .size = {100.0f, 30.0f},
                                    .color = i == 2 ? kAccent : kGo,
                                    .radius = 15.0f});
            sprite(c.gameObject(), {.name = "Level",
                                    .at = {0.0f, -20.0f},
                                    .size = {40.0f, 40.0f},
                                    .color = kSide,
                                    .radius = 20.0f});
        }
        break;
    }
}

} // namespace

// Builds all the pages at once inside one panel and hands them to the Menu_Help component, whose
// controls turn them. Unlike buildHelp, it does not record the panel in s.bar; the caller gets it
// only as the return value.
GameObject& buildHelpPages(PanelContext& s) {
    GameObject& p =
        modalPanel(s.root, {.name = "HelpPages", .depth = kSubPanelDepth, .cardSize = {900.0f, 600.0f}});
    auto& help = p.addComponent<game::Menu_Help>();
    // A page's note is a small line under its text: the controls on the first, the difficulties on
    // the last.
    const struct {
        const char* title;
        const char* text;
        // Rows that leave this out get null, which below means no note and a lower text.
        const char* note = nullptr;
    } pages[] = {{"help_run_up", "help_step_1", "help_controls"},
                 {"help_jump", "help_step_2"},
                 {"help_boost", "help_step_3"},
                 {"help_walls", "help_step_4"},
                 {"upgrades", "help_step_5", "help_difficulty"}};
    // Ties together a page's object name, its picture and its place in PageList, so it must
    // advance exactly once per row.
    int index = 0;
    for (const auto& page : pages) {
        GameObject& pageObject = panel(p, {.name = ("Page" + std::to_string(index)).c_str()}).gameObject();
        label(pageObject, {.name = "Title",
                           .key = page.title,
                           .at = {0.0f, -235.0f},
                           .size = {760.0f, 70.0f},
                           .fontSize = 52.0f,
                           .color = kAccent,
                           .shrinkToFit = true});
        // A plain widget with no shape of its own, giving pagePicture its origin. It spans -180 to
        // 40 on the card, between the title's bottom at -200 and the text's highest top at 43.
        auto& picture = add<eng::ui::Widget>(pageObject, "Picture");
        picture.offset = {0.0f, -70.0f};
        picture.size = {700.0f, 220.0f};
        GameObject& pic = picture.gameObject();
        pagePicture(pic, index);
        // With a note the text moves up by 22. At 110 its box would reach down to 155, well into
        // the note's, which begins at 132; at 88 it ends at 133.
        label(pageObject, {.name = "Text",
                           .key = page.text,
                           .at = {0.0f, page.note ? 88.0f : 110.0f},
                           .size = {760.0f, 90.0f},
                           .fontSize = 30.0f,
                           .color = kBodyText,
                           .wrap = true});
        if (page.note) {
            label(pageObject, {.name = index == 0 ? "Controls" : "Note",
                               .key = page.note,
                               .at = {0.0f, 158.0f},
                               .size = {780.0f, 52.0f},
                               .fontSize = 21.0f,
                               .color = kHintText,
                               .wrap = true,
                               .shrinkToFit = true});
        }
        // Pages are added in table order, the order in which the arrows' steps of -1 and 1 count.
        help.PageList.emplace_back(&pageObject);
        ++index;
    }
    GameObject* buttons[2] = {};
    const struct {
        const char* name;
        const char* text;
        float x;
        int direct;
    } arrows[] = {{"PageBack", "<", -330.0f, -1}, {"PageForward", ">", 330.0f, 1}};
    for (int i = 0; i < 2; ++i) {
        auto& b = button(p, {.name = arrows[i].name,
                             .text = arrows[i].text,
                             .at = {arrows[i].x, 225.0f},
                             .size = {120.0f, 90.0f},
                             .fontSize = 44.0f});
        // Each arrow carries its own control, pointing back to the one Menu_Help on the panel; the
        // sign of iListDirect is all that sets the two apart.
        auto& control = b.gameObject().addComponent<game::Menu_HelpControl>();
        control.m_Menu_Help = &help;
        control.iListDirect = arrows[i].direct;
        buttons[i] = &b.gameObject();
    }
    // Back first, then forward, as in the arrows table.
    help.mButtons = {buttons[0], buttons[1]};
    closeButton(s, p, {0.0f, 225.0f});
    p.setActive(false);
    return p;
}

// The first-run card shares its three texts with the first three help pages, so a change to one of
// those strings shows in both places and must fit both boxes.
GameObject& buildHelp(PanelContext& s) {
    GameObject& help =
        modalPanel(s.root, {.name = "Help", .depth = kSubPanelDepth, .cardSize = {760.0f, 520.0f}});
    label(help, {.name = "Title",
                 .key = "help_title",
                 .at = {0.0f, -190.0f},
                 .size = {680.0f, 80.0f},
                 .fontSize = 60.0f,
                 .color = kAccent});
    const char* steps[] = {"help_step_1", "help_step_2", "help_step_3"};
    for (int i = 0; i < 3; ++i) {
        // Rows stand at -95, -15 and 65. With texts 70 high this leaves 10 between them, and the
        // last ends at 100, above the button's top at 132.
        const float y = -95.0f + 80.0f * static_cast<float>(i);
        const std::string badgeName = "Step" + std::to_string(i + 1);
        auto& badge = sprite(help, {.name = badgeName.c_str(),
                                    .at = {-310.0f, y},
                                    .size = {56.0f, 56.0f},
                                    .color = kSide,
                                    .radius = 28.0f});
        caption(badge.gameObject(), {.text = std::to_string(i + 1), .fontSize = 32.0f});
        // The text key doubles as the object's name. The box starts at -270, 12 to the right of
        // the badge's edge at -282.
        label(help, {.name = steps[i],
                     .key = steps[i],
                     .at = {30.0f, y},
                     .size = {600.0f, 70.0f},
                     .color = kBodyText,
                     .align = eng::ui::TextAlign::Left,
                     .wrap = true});
    }
    auto& done = button(help, {.name = "GotIt",
                               .key = "got_it",
                               .at = {0.0f, 180.0f},
                               .size = {360.0f, 96.0f},
                               .color = kGo,
                               .fontSize = 42.0f,
                               .mainControl = true});
    // Got it is the only button built here, so the same button is both given the closing of the
    // card and paired with the card in the back entries.
    opener(done.gameObject(), {.close = &help, .kind = game::enumOpenPanel::PANEL_START_HELPFUL});
    s.back.m_Entries.push_back({&help, &done});
    help.setActive(false);
    s.bar.m_HudHelp = &help;
    return help;
}

} // namespace content::panels
