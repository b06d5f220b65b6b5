// The whole screen as buildGameBar makes it, pinned by a hash of a dump of its tree: every object's
// path and creation order, each widget's placement, colour, depth, text and flags, each tween, and the
// panel wiring of the game components. A change to any of them fails here; when it is meant,
// scripts/print-pins prints the new hash, and BOOSTRUN_GAME_BAR_TREE=<file> writes the dump to
// compare with the one before.
#include "content/game_bar.h"
#include "content/level_data.h"
#include "content/level_scene.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/localisation.h"
#include "platform/ui/popup_list.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/toggle.h"
#include "platform/ui/tween.h"
#include "run/menu_navigation.h"
#include "run/menu_results_buttons.h"
#include "support/globals.h"
#include "support/pinned.h"
#include "support/temp_dir.h"
#include "ui/game_bar_manager.h"
#include "ui/menu_back_key.h"
#include "ui/menu_gauges.h"
#include "ui/menu_help.h"
#include "ui/menu_market.h"
#include "ui/menu_numbers.h"
#include "ui/menu_options.h"
#include "ui/menu_results_panel.h"
#include "ui/menu_reward_card.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {

// "GameBar/MainMenu/Play"
std::string path(const eng::GameObject* o) {
    if (!o)
        return "<null>";
    // Grows from the leaf upwards: each parent's name is put in front until there is no parent
    // left, so an object Play under MainMenu under GameBar goes from "Play" to "MainMenu/Play" to
    // "GameBar/MainMenu/Play". The root's own name is part of the result.
    std::string p = o->name();
    for (const eng::Transform* t = o->transform().parent(); t; t = t->parent())
        p = t->gameObject().name() + "/" + p;
    return p;
}
// Where a component's field points: an object by its path, a component by its object's path and type.
template <typename T> std::string linked(const eng::Handle<T>& h) {
    // An empty handle is written out too, so a link that gets lost or newly set changes the dump,
    // and the code below can dereference freely.
    if (!h)
        return "<null>";
    // Chosen at compile time, because a GameObject is the object itself while any other T has to
    // be asked for its gameObject(). The type printed in the second case is the handle's declared
    // T in its raw, still mangled form, not the type of the component it points at.
    if constexpr (std::is_same_v<T, eng::GameObject>)
        return path(h.get());
    else
        return path(&h.get()->gameObject()) + ":" + typeid(T).name();
}
// The type's name; the screen builders' own helpers by their bare name, wherever they are kept.
std::string typeName(const char* n) {
    int st = 0;
    // Returns a malloc'ed buffer, or null when the name cannot be demangled, and then the raw name
    // is used. The text is copied into s before the free, and freeing null does nothing.
    char* d = abi::__cxa_demangle(n, nullptr, nullptr, &st);
    std::string s = d ? d : n;
    std::free(d);
    // Tests for the prefix only, then cuts after the last "::". So "content::detail::Fade" becomes
    // "Fade", while "game::Menu_Play" stays whole. This lets a helper move between namespaces
    // inside content without changing the pin.
    if (s.rfind("content::", 0) == 0)
        s = s.substr(s.rfind("::") + 2);
    return s;
}
// The digits follow the precision set on the stream, so the caller decides how finely a value is
// pinned.
std::ostream& operator<<(std::ostream& o, glm::vec2 v) {
    return o << "(" << v.x << "," << v.y << ")";
}
std::ostream& operator<<(std::ostream& o, eng::ui::Color c) {
    return o << "[" << c.r << "," << c.g << "," << c.b << "," << c.a << "]";
}

// Writes one header line, then the block of every type the component can be cast to. The tests are
// separate ifs and not an else chain because one component can match several: a Label gets the
// Widget line and its own. Labels, spacing and the order of the blocks are all hashed, so
// rewording the output moves the pin even when the screen is the same.
void dumpComponent(std::ostream& out, const eng::Component& c) {
    using namespace eng::ui;
    // typeid on the reference gives the object's real type, not Component. A component with no
    // block below still leaves this line, so adding, removing or replacing one is noticed; to pin
    // its fields as well, give it a block.
    out << "  + " << typeName(typeid(c).name()) << " #" << c.id().index << " enabled=" << c.enabled() << "\n";
    // Enum values are written as numbers here and below, so reordering an enum's members moves the
    // hash, while renaming one does not.
    if (auto* w = dynamic_cast<const Widget*>(&c)) {
        out << "    anchor=" << int(w->anchor) << " pivot=" << w->pivot << " offset=" << w->offset
            << " size=" << w->size << " scale=" << w->scale << " stretch=" << int(w->stretch)
            << " color=" << w->color << " depth=" << w->depth << " clip=" << w->clipChildren
            << " blocks=" << w->blocksPointer << " main=" << w->mainControl << " action=" << w->takesActionKey
            << " closesOnBack=" << w->closesOnBack << "\n";
    }
    if (auto* r = dynamic_cast<const UiRoot*>(&c))
        out << "    ref=" << r->referenceSize << " mode=" << int(r->scaleMode) << " min=" << r->minimumWidth
            << "\n";
    if (auto* s = dynamic_cast<const Sprite*>(&c))
        out << "    radius=" << s->cornerRadius << " tex=" << s->texture << "\n";
    // Key and text are both printed, so a change to either one shows.
    if (auto* l = dynamic_cast<const Label*>(&c))
        out << "    font=" << l->fontSize << " align=" << int(l->align) << " wrap=" << l->wrap
            << " shrink=" << l->shrinkToFit << " effect=" << int(l->effect)
            << " effectColor=" << l->effectColor << " key='" << l->key() << "' text='" << l->text() << "'\n";
    // isEnabled is the button's own field, printed apart from the component's enabled flag in the
    // header line.
    if (auto* b = dynamic_cast<const Button*>(&c))
        out << "    enabled=" << b->isEnabled << " tints=" << b->hoverTint << b->pressedTint
            << b->disabledTint << " sound='" << b->clickSound << "'\n";
    if (auto* t = dynamic_cast<const Toggle*>(&c))
        out << "    mark=" << t->markColor << " inset=" << t->markInset << " value=" << t->value() << "\n";
    if (auto* s = dynamic_cast<const Slider*>(&c))
        out << "    steps=" << s->steps << " en=" << s->isEnabled << " bg=" << s->backgroundColor
            << " fill=" << s->fillColor << " thumb=" << s->thumbColor << " radius=" << s->cornerRadius
            << "\n";
    if (auto* p = dynamic_cast<const PopupList*>(&c)) {
        out << "    font=" << p->fontSize << " text=" << p->textColor << " item=" << p->itemColor
            << " sel=" << p->selectedItemColor << " showValue=" << p->showValue << " items=";
        // Quotes around each item keep the boundaries visible: the items a and b give 'a''b',
        // where a single item ab gives 'ab'.
        for (auto& i : p->items)
            out << "'" << i << "'";
        out << "\n";
    }
    if (auto* p = dynamic_cast<const ProgressBar*>(&c))
        out << "    dir=" << int(p->direction) << " bg=" << p->backgroundColor << " fg=" << p->foregroundColor
            << " radius=" << p->cornerRadius << "\n";
    // The timing shared by all tweens. The two end values are read from the concrete types below,
    // so a tween of a type without a block there is pinned by its timing alone.
    if (auto* t = dynamic_cast<const Tween*>(&c)) {
        out << "    dur=" << t->duration << " delay=" << t->delay << " curve=" << int(t->curve)
            << " style=" << int(t->style) << " dir=" << int(t->direction)
            << " unscaled=" << t->ignoreTimeScale << " custom=";
        for (float f : t->customCurve)
            out << f << ";";
        out << "\n";
    }
    if (auto* t = dynamic_cast<const TweenColor*>(&c))
        out << "    from=" << t->from << " to=" << t->to << "\n";
    if (auto* t = dynamic_cast<const TweenAlpha*>(&c))
        out << "    from=" << t->from << " to=" << t->to << "\n";
    if (auto* t = dynamic_cast<const TweenScale*>(&c))
        out << "    from=" << t->from << " to=" << t->to << "\n";
    if (auto* t = dynamic_cast<const TweenPosition*>(&c))
        out << "    from=" << t->from << " to=" << t->to << "\n";

    // From here on come the game's components. Their links are written as paths and not as
    // addresses, since addresses differ from run to run and would make the hash useless.
    if (auto* o = dynamic_cast<const game::Menu_OpenPanel*>(&c))
        out << "    open=" << linked(o->OpenPanel) << " close1=" << linked(o->ClosePanel_1)
            << " close2=" << linked(o->ClosePanel_2) << " kind=" << int(o->en_OpenPanelType)
            << " memory=" << o->iMemoryPanel << "\n";
    if (auto* o = dynamic_cast<const game::Menu_ClosePanel*>(&c))
        out << "    close=" << linked(o->ClosePanel) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_Play*>(&c))
        out << "    close1=" << linked(o->ClosePanel_1) << " open1=" << linked(o->OpenPanel_1)
            << " open2=" << linked(o->OpenPanel_2) << " memory=" << o->iMemoryPanel << "\n";
    if (auto* o = dynamic_cast<const game::Menu_OpenUrl*>(&c))
        out << "    url=" << o->sUrlAdress << "\n";
    if (auto* o = dynamic_cast<const game::Menu_NextLevel*>(&c))
        out << "    close1=" << linked(o->ClosePanel_1) << " rec=" << o->b_Recovery
            << " exit=" << o->b_ExitToMainMenu << " coins=" << o->b_CoinsReward << "\n";
    if (auto* o = dynamic_cast<const game::Menu_Rewarded*>(&c))
        out << "    close1=" << linked(o->ClosePanel_1) << " hide1=" << linked(o->HidePanel_1)
            << " rec=" << o->b_RecoveryReward << " coins=" << o->b_CoinsReward
            << " exit=" << o->b_ExitToMainMenu << "\n";
    // The list is written in its own order, here and in the other lists below, so swapping two
    // entries changes the dump and an empty slot appears as <null>.
    if (auto* o = dynamic_cast<const game::Menu_KickPower*>(&c)) {
        out << "    results=" << linked(o->m_Results) << " kicks=";
        for (auto& h : o->m_KickResult)
            out << linked(h) << ";";
        out << "\n";
    }
    if (auto* o = dynamic_cast<const game::Menu_HudResultsPanel*>(&c))
        out << "    hiden=" << linked(o->m_HidenButton) << " hidenLabel=" << linked(o->m_HidenButtonLabel)
            << " top=" << linked(o->m_TopClose) << " t=" << o->f_HidenTime
            << " total=" << linked(o->sTotalLevel) << " coins=" << linked(o->sCurentCoins)
            << " x3=" << linked(o->sX3_CurentCoins) << " scores=" << linked(o->sCurentScores)
            << " top=" << linked(o->sTopRecords) << " useReward=" << o->b_UseRewardButton
            << " reward=" << linked(o->m_RewardButton) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_RewardCard*>(&c))
        out << "    type=" << int(o->en_CardType) << " cost=" << o->i_CoinsCost << " max=" << o->i_MaxLevel
            << " level=" << linked(o->l_Level) << " lcost=" << linked(o->l_CoinsCost)
            << " mcost=" << linked(o->m_CoinsCost) << " reward=" << linked(o->m_Reward)
            << " maxl=" << linked(o->m_MaxLevel) << " panel=" << linked(o->m_CardsPanel) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_CardsPanel*>(&c)) {
        out << "    cards=";
        for (auto& h : o->m_RewardCards)
            out << linked(h) << ";";
        out << "\n";
    }
    // A callback has no printable value, so only whether one is set is pinned, not what it does.
    if (auto* o = dynamic_cast<const game::Menu_Market*>(&c)) {
        out << "    onSelect=" << bool(o->m_OnSelectCar) << "\n";
        // The units are entries of a list and not components, so this is where their wiring gets
        // into the dump: one line for each unit, in list order.
        for (auto& u : o->m_CarUnitList)
            out << "    unit btn=" << linked(u.m_CarUnitButton) << " car=" << linked(u.m_CarUnit)
                << " lock=" << linked(u.m_Lock) << " price=" << linked(u.l_Price)
                << " sel=" << linked(u.m_Selected) << " dim=" << linked(u.m_Dim)
                << " text=" << linked(u.l_ButtonText) << " i=" << u.i_Price << "\n";
    }
    if (auto* o = dynamic_cast<const game::Menu_CarBuySelect*>(&c))
        out << "    id=" << o->i_CurUnitId << " cost=" << o->i_Cost << " market=" << linked(o->m_Menu_Market)
            << "\n";
    if (auto* o = dynamic_cast<const game::Menu_Help*>(&c)) {
        out << "    pages=";
        for (auto& h : o->PageList)
            out << linked(h) << ";";
        out << " buttons=";
        for (auto& h : o->mButtons)
            out << linked(h) << ";";
        out << "\n";
    }
    if (auto* o = dynamic_cast<const game::Menu_HelpControl*>(&c))
        out << "    help=" << linked(o->m_Menu_Help) << " dir=" << o->iListDirect << "\n";
    // Only the number of templates can be written, because what they build does not exist yet. The
    // test below builds the last one of each and dumps the result.
    if (auto* o = dynamic_cast<const game::Menu_Helpful*>(&c))
        out << "    parent=" << linked(o->m_HelpfulParent) << " which=" << int(o->en_Helpful)
            << " templates=" << o->m_HelpfulTemplate.size() << "\n";
    if (auto* o = dynamic_cast<const game::Menu_Togle*>(&c))
        out << "    type=" << int(o->en_ToggleType) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_TogleSound*>(&c))
        out << "    effects=" << o->b_SoundOrMusic << " slider=" << linked(o->m_Slider) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_OptionsMusicVol*>(&c))
        out << "    toggle=" << linked(o->m_Toggle) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_OptionsSoundVol*>(&c))
        out << "    toggle=" << linked(o->m_Toggle) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_PopUp_Diffficulty*>(&c)) {
        out << "    list=" << linked(o->_PopupListDifficulty) << " shown=" << linked(o->l_CurentDifficulty)
            << " names=";
        for (auto& h : o->L_DeffList)
            out << linked(h) << ";";
        out << "\n";
    }
    if (auto* o = dynamic_cast<const game::Menu_PopUp_Resolution*>(&c))
        out << "    shown=" << linked(o->l_CurentResolution) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_PopUp_Language*>(&c))
        out << "    shown=" << linked(o->l_CurentLanguage) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_AvtoVersion*>(&c))
        out << "    version=" << linked(o->s_Version) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_TimeBar*>(&c))
        out << "    bar=" << linked(o->m_ProgressBar) << "\n";
    if (auto* o = dynamic_cast<const game::ScreenFadeLayers*>(&c))
        out << "    out=" << linked(o->m_FadeOut) << " in=" << linked(o->m_FadeIn) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_RewardNumber*>(&c)) {
        out << "    slots=";
        for (auto& h : o->m_RewardNum)
            out << linked(h) << ";";
        out << "\n";
    }
    if (auto* o = dynamic_cast<const game::Menu_PopupNumber*>(&c))
        out << "    num=" << linked(o->m_ResultsNum) << "\n";
    if (auto* o = dynamic_cast<const game::Menu_BackKey*>(&c)) {
        out << "    pause=" << linked(o->m_PauseButton) << " resume=" << linked(o->m_ResumeButton)
            << " run=" << bool(o->m_RunInProgress) << "\n";
        // Panel and button are printed as a pair, one pair to a line, so a panel tied to another
        // button stands out when two dumps are compared.
        for (auto& e : o->m_Entries)
            out << "    entry " << linked(e.panel) << " -> " << linked(e.button) << "\n";
    }
    if (auto* b = dynamic_cast<const game::GameBarManager*>(&c)) {
        out << "    menu=" << linked(b->m_MainMenuBoard) << " hudBtn=" << linked(b->m_HudMenuBotton)
            << " acc=" << linked(b->m_HudAcceleration) << " reg=" << linked(b->m_HudDataRegular)
            << " hide=" << linked(b->m_HudDataHide) << " tap=" << linked(b->m_TapToPlay)
            << " tapLight=" << linked(b->m_TapToPlayLight) << " win=" << linked(b->m_HudResultsWin)
            << " recovery=" << linked(b->m_HudResultsRecovery)
            << " restart=" << linked(b->m_HudResultsRestart) << " help=" << linked(b->m_HudHelp)
            << " fader=" << linked(b->m_ScreenFader) << " boost=" << linked(b->m_Boost)
            << " popups=" << linked(b->m_PopUpNumber) << " record=" << linked(b->m_NewRecords)
            << " hint=" << linked(b->m_RunHint) << " coins=" << linked(b->sCurentCoins)
            << " records=" << linked(b->s_MenuRecords) << " level=" << linked(b->s_MenuLevel)
            << " mcoins=" << linked(b->s_MenuCoins) << "\n    visit=";
        for (auto& h : b->m_VisitLayers)
            out << linked(h) << ";";
        out << "\n";
    }
}

// Depth first: the object, then its components, then its children, each in stored order, so the
// order of siblings is pinned too. The id is part of the line, which means that creating the same
// tree in another order also changes the hash.
void dumpTree(std::ostream& out, const eng::GameObject& o) {
    out << path(&o) << " #" << o.id().index << "/" << o.id().generation << " active=" << o.activeSelf()
        << " tag=" << o.tag() << "\n";
    for (const auto& c : o.components())
        dumpComponent(out, *c);
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        dumpTree(out, o.transform().child(i)->gameObject());
}

// A fresh profile in `dir` and the global state a screen is built under.
void startGlobalState(eng::Engine& engine, const test::TempDir& dir) {
    // Clears what an earlier test left in the globals before the profile is pointed at the new
    // folder and GameParameter is created.
    game::resetGlobalsForTest();
    game::ProFile::Configure({dir.path(), 1});
    // The batch lasts until the function returns, so it is closed before the caller starts to
    // build the screen.
    eng::Scene::BuildBatch batch(engine.scene());
    engine.scene().createObject("GameParameter").addComponent<game::GameParameter>();
}

TEST(GameBarTreePinned, EveryObjectWidgetTweenAndLinkOfTheScreen) {
    // Declared before the engine, so it is destroyed after it: the profile's folder outlives
    // everything that runs in the engine.
    test::TempDir dir;
    eng::Engine engine;
    startGlobalState(engine, dir);
    // Without a web address, whatever this build was configured with: the pin holds for every build.
    auto& bar = content::buildGameBar(
        engine.scene(), content::loadVehicles(eng::ui::Localisation::defaultContentFolder()), "");
    std::ostringstream out;
    // Nine significant digits are enough to tell any two floats apart. With the default of six,
    // 1234.5678 would print as 1234.57 and a small change could slip through.
    out << std::setprecision(9);
    // The tree as built, before any frame has run. It is dumped again after three frames, so both
    // the builder's settings and what the first updates make of them are pinned.
    dumpTree(out, bar.gameObject());
    // The tips are built on demand: build each one into a probe parent.
    int probe = 0;
    // The tips are gathered first and built afterwards, so no object is created while the walk is
    // going through the tree.
    std::vector<game::Menu_Helpful*> helpfuls;
    // A std::function, because the lambda calls itself and needs a name with a known type to
    // capture.
    std::function<void(eng::GameObject&)> collect = [&](eng::GameObject& o) {
        for (const auto& c : o.components())
            if (auto* h = dynamic_cast<game::Menu_Helpful*>(c.get()))
                helpfuls.push_back(h);
        for (std::size_t i = 0; i < o.transform().childCount(); ++i)
            collect(o.transform().child(i)->gameObject());
    };
    collect(bar.gameObject());
    for (game::Menu_Helpful* h : helpfuls) {
        eng::GameObject* parent = nullptr;
        {
            // The inner braces close this batch before the template runs, so the parent is
            // finished by the time the tip is built into it.
            eng::Scene::BuildBatch batch(engine.scene());
            // The counter gives each parent its own name, Probe0 to Probe3 for four tips, which
            // keeps their paths apart in the dump.
            parent = &engine.scene().createObject("Probe" + std::to_string(probe++));
        }
        // Takes the last template of the list, so each Menu_Helpful must hold at least one: back()
        // on an empty vector is undefined.
        h->m_HelpfulTemplate.back()(engine.scene(), *parent);
        dumpTree(out, *parent);
    }
    out << "---- after frames\n";
    // A fixed step of 1/60 s, 0.05 s in all, instead of real time, so tweens stand at the same
    // point in every run.
    for (int i = 0; i < 3; ++i)
        engine.runFrame(1.0 / 60.0);
    dumpTree(out, bar.gameObject());
    const std::string dump = out.str();
    // Written before the checks below, so a failing run still leaves its dump. The temporary
    // stream is flushed and closed at the end of the statement.
    if (const char* file = std::getenv("BOOSTRUN_GAME_BAR_TREE"))
        std::ofstream(file) << dump;
    // Checked apart from the hash, so a missing or extra tip is reported as that and not just as a
    // changed number. On failure the test ends here and the pin is not compared.
    ASSERT_EQ(helpfuls.size(), 4u) << "every tip was built";
    test::expectPinned("game bar tree", test::fnv1a(dump), 0x0c38b80e85e070f3ull);
    engine.scene().clearAll();
    game::resetGlobalsForTest();
}

// Looks at the object itself first, then down each child in turn, and returns the first match, or
// null when there is none. With duplicate names the earliest in tree order wins. The pointer is
// good only while the scene keeps the object.
const eng::GameObject* findByName(const eng::GameObject& o, std::string_view name) {
    if (o.name() == name)
        return &o;
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        if (const eng::GameObject* found = findByName(o.transform().child(i)->gameObject(), name))
            return found;
    return nullptr;
}

// The web button is there only with an address to open, and the help button then takes its place
// beside Quit instead of leaving a gap.
TEST(GameBarWebsite, TheButtonIsThereOnlyWithAnAddress) {
    struct Case {
        const char* website;
        bool button;
        // With the web button present, help moves 206 units further left, from -190 to -396.
        float helpX; // the help button's offset from the top right corner
    };
    const Case cases[] = {
        {"", false, -190.0f},
        {"https://boostrun.example.net/play", true, -396.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.website);
        // Each case gets its own folder, engine and globals, so the screen built for one website
        // value cannot affect the next.
        test::TempDir dir;
        eng::Engine engine;
        startGlobalState(engine, dir);
        // No vehicles are passed, as the two buttons looked up here are found without them.
        auto& bar = content::buildGameBar(engine.scene(), {}, c.website);
        const eng::GameObject* website = findByName(bar.gameObject(), "Website");
        const eng::GameObject* help = findByName(bar.gameObject(), "HelpButton");
        ASSERT_NE(help, nullptr);
        // Presence must match the case exactly, so the block below runs just for the case with an
        // address, and a button that shows up without one fails here.
        ASSERT_EQ(website != nullptr, c.button);
        if (website) {
            const auto* link = website->getComponent<game::Menu_OpenUrl>();
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(link->sUrlAdress, c.website);
        }
        EXPECT_FLOAT_EQ(help->getComponent<eng::ui::Widget>()->offset.x, c.helpX);
        // Ends the use of bar, website and help, which point into this scene. The globals are
        // reset after the scene is emptied, as in the test above.
        engine.scene().clearAll();
        game::resetGlobalsForTest();
    }
}

} // namespace
