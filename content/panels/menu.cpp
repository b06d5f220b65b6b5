// The main menu: a card with the title, the player's best, runs won and coins, Play, the buttons to the
// side panels, and help, website and quit in the top right corner; quit asks first.
// Tested through tests/content/screens_test.cpp (the record, runs won and coins; each side panel and back
// with Escape; Quit and its question), tests/content/screens_gl_test.cpp (a card with the title on top and
// the green Play below) and tests/content/focus_test.cpp (the focus starts on Play).
#include "content/game_bar.h"
#include "content/panels/panels.h"
#include "content/ui_kit.h"
#include "platform/ui/activation.h"
#include "ui/menu_save_failed.h"

namespace content::panels {

using eng::GameObject;
using eng::ui::Anchor;
using namespace game::palette;
using namespace kit;

namespace {

// Quit asks first, once: a small question over the menu with Stay, the safe answer, under the
// focus; Back is Stay too. The desktop's close button still ends the game at once: the window
// manager's own gesture is not the game's to second-guess.
GameObject& buildQuitQuestion(PanelContext& s) {
    GameObject& question =
        modalPanel(s.root, {.name = "QuitQuestion", .depth = kModalDepth, .cardSize = {540.0f, 300.0f}});
    label(question, {.name = "Title",
                     .key = "quit_confirm",
                     .at = {0.0f, -66.0f},
                     .size = {480.0f, 70.0f},
                     .fontSize = 52.0f,
                     .color = kNavy});
    const glm::vec2 size{220.0f, 96.0f};
    button(question, {.name = "Quit", .key = "quit", .at = {-120.0f, 62.0f}, .size = size, .color = kMuted})
        .gameObject()
        .addComponent<game::Menu_ApplicationQuit>();
    auto& stay = button(question, {.name = "Stay",
                                   .key = "stay",
                                   .at = {120.0f, 62.0f},
                                   .size = size,
                                   .color = kGo,
                                   .mainControl = true});
    stay.onClick.add([shown = eng::Handle<GameObject>(&question)] { eng::ui::activate(shown.get(), false); });
    s.back.m_Entries.push_back({&question, &stay});
    question.setActive(false);
    return question;
}

// Asked when the last save of a window session fails (a full disk, another program holding the
// store): the reason, Retry under the focus (Back too) and Quit anyway.
GameObject& buildSaveFailedQuestion(PanelContext& s) {
    GameObject& question =
        modalPanel(s.root, {.name = "SaveFailed", .depth = kModalDepth, .cardSize = {760.0f, 420.0f}});
    auto& ask = question.addComponent<game::Menu_SaveFailed>();
    label(question, {.name = "Title",
                     .key = "save_failed_title",
                     .at = {0.0f, -140.0f},
                     .size = {700.0f, 64.0f},
                     .fontSize = 46.0f,
                     .color = kNavy});
    label(question, {.name = "Text",
                     .key = "save_failed_text",
                     .at = {0.0f, -78.0f},
                     .size = {700.0f, 40.0f},
                     .fontSize = 28.0f,
                     .color = kBodyText});
    ask.sReason = &label(question, {.name = "Reason",
                                    .at = {0.0f, -8.0f},
                                    .size = {700.0f, 90.0f},
                                    .fontSize = 22.0f,
                                    .color = kHintText});
    const glm::vec2 size{300.0f, 96.0f};
    auto& quit =
        button(question, {.name = "QuitAnyway", .key = "save_quit_anyway", .at = {-170.0f, 120.0f}, .size = size,
                          .color = kMuted});
    auto& retry = button(question, {.name = "Retry",
                                    .key = "save_retry",
                                    .at = {170.0f, 120.0f},
                                    .size = size,
                                    .color = kGo,
                                    .mainControl = true});
    eng::Handle<game::Menu_SaveFailed> answer(&ask);
    quit.onClick.add([answer] {
        if (auto* a = answer.get())
            a->Answer(game::Menu_SaveFailed::Choice::QuitAnyway);
    });
    retry.onClick.add([answer] {
        if (auto* a = answer.get())
            a->Answer(game::Menu_SaveFailed::Choice::Retry);
    });
    s.back.m_Entries.insert(s.back.m_Entries.begin(), {&question, &retry});
    question.setActive(false);
    return question;
}

} // namespace

GameObject& buildMainMenu(PanelContext& s, GameObject& acceleration) {
    game::GameBarManager& bar = s.bar;
    GameObject& menu = panel(s.root, {.name = "MainMenu", .depth = kMenuDepth}).gameObject();
    card(menu, {.at = {0.0f, 24.0f}, .size = {660.0f, 540.0f}});
    label(menu, {.name = "Title",
                 .key = "game_title",
                 .at = {0.0f, -180.0f},
                 .size = {620.0f, 100.0f},
                 .fontSize = 92.0f,
                 .color = kAccent,
                 .effect = eng::ui::TextEffect::Shadow,
                 .effectColor = {0.0f, 0.0f, 0.0f, 0.25f}});
    label(menu, {.name = "Tagline",
                 .key = "tagline",
                 .at = {0.0f, -112.0f},
                 .size = {600.0f, 40.0f},
                 .fontSize = 30.0f,
                 .color = kBodyText});

    const glm::vec2 tile{180.0f, 100.0f};
    bar.s_MenuRecords =
        &statTile(menu, {.name = "Best", .key = "best", .at = {-200.0f, -28.0f}, .size = tile});
    bar.s_MenuLevel =
        &statTile(menu, {.name = "Level", .key = "runs_won", .at = {0.0f, -28.0f}, .size = tile});
    bar.s_MenuCoins =
        &statTile(menu, {.name = "Coins", .key = "coins", .at = {200.0f, -28.0f}, .size = tile});

    auto& play = button(menu, {.name = "Play",
                               .key = "play",
                               .at = {0.0f, 92.0f},
                               .size = {400.0f, 116.0f},
                               .color = kGo,
                               .fontSize = 58.0f,
                               .mainControl = true});
    play.gameObject().addComponent<game::Menu_PlayButton>();
    auto& start = play.gameObject().addComponent<game::Menu_Play>();
    start.ClosePanel_1 = &menu;
    start.OpenPanel_1 = &acceleration;
    bar.m_TapToPlay = &play.gameObject();
    return menu;
}

void linkMainMenu(PanelContext& s, GameObject& menu, const MenuSides& sides) {
    using game::enumOpenPanel;
    const struct {
        const char* name;
        const char* key;
        GameObject* open;
        enumOpenPanel kind;
        float x;
    } links[] = {
        {"OptionsButton", "options", &sides.options, enumOpenPanel::PANEL_SELECT_OPTIONS, -205.0f},
        {"MarketButton", "market", &sides.market, enumOpenPanel::PANEL_SELECT_MARKET, 0.0f},
        {"UpgradesButton", "upgrades", &sides.upgrades, enumOpenPanel::PANEL_SELECT_DEFAULT, 205.0f},
    };
    for (const auto& link : links) {
        auto& b = button(menu, {.name = link.name,
                                .key = link.key,
                                .at = {link.x, 206.0f},
                                .size = {190.0f, 76.0f},
                                .fontSize = 28.0f});
        opener(b.gameObject(), {.open = link.open,
                                .close = &menu,
                                .kind = link.kind,
                                .remember = game::enumMemoryPanel::PANEL_MEMORY_LEVEL_01});
    }

    // Quit, the website and help sit in a row in the top right corner, each after the one to its
    // right, clear of the card and of the coin counter in the other corner on any window shape.
    float cornerX = -24.0f;
    const auto inCorner = [&menu, &cornerX](ButtonDef def) -> GameObject& {
        def.anchor = Anchor::TopRight;
        def.pivot = {1.0f, 0.0f};
        def.at = {cornerX, 20.0f};
        def.fontSize = 28.0f;
        cornerX -= def.size.x + 16.0f;
        return button(menu, def).gameObject();
    };
    const eng::Handle<GameObject> quitQuestion(&buildQuitQuestion(s));
    buildSaveFailedQuestion(s);
    inCorner({.name = "Quit", .key = "quit", .size = {150.0f, 68.0f}, .color = kMuted})
        .getComponent<eng::ui::Button>()
        ->onClick.add([quitQuestion] { eng::ui::activate(quitQuestion.get(), true); });
    if (!s.website.empty())
        inCorner({.name = "Website", .key = "website", .size = {190.0f, 68.0f}, .color = kMuted})
            .addComponent<game::Menu_OpenUrl>()
            .sUrlAdress = std::string(s.website);
    GameObject& help = inCorner({.name = "HelpButton", .key = "help", .size = {190.0f, 68.0f}});
    opener(
        help,
        {.open = &sides.helpPages, .close = &menu, .remember = game::enumMemoryPanel::PANEL_MEMORY_LEVEL_01});

    menu.setActive(false);
    s.bar.m_MainMenuBoard = &menu;
}

} // namespace content::panels
