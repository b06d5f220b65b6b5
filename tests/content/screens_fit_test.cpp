// Every panel of the real screens in every language, at the reference window, a small 4:3 one and a
// narrow one, measured with the font the renderer draws with: no text runs out of its box or its
// clip, none is shrunk below the fit floor, and no two controls or texts of a panel overlap (a
// caption on its own control is fine). One line per fault: the language, window, panel and key.
#include "screens_fixture.h"

#include "core/game_enums.h"
#include "platform/render/ui_drawer.h"
#include "platform/ui/activation.h"
#include "platform/ui/label.h"
#include "platform/ui/localisation.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using eng::ui::Rect;

// What one panel shows: the objects that are on together, and a help page when it is one of those.
struct PanelCase {
    const char* name;
    std::vector<const char*> shown;
    int helpPage = -1;
};

const std::vector<PanelCase>& panelCases() {
    static const std::vector<PanelCase> cases = [] {
        std::vector<PanelCase> out = {
            {"main menu", {"GameBar/MainMenu", "GameBar/HudDataRegular"}},
            {"options", {"GameBar/Options"}},
            {"pause", {"GameBar/Pause"}},
            {"help", {"GameBar/Help"}},
            {"market", {"GameBar/Market"}},
            {"upgrades", {"GameBar/Upgrades"}},
            {"results win", {"GameBar/ResultsWin"}},
            {"results recovery", {"GameBar/ResultsRecovery"}},
            {"results restart", {"GameBar/ResultsRestart"}},
            {"quit question", {"GameBar/QuitQuestion"}},
            {"save failed", {"GameBar/SaveFailed"}},
            {"hud",
             {"GameBar/HudDataRegular", "GameBar/HudDataHide", "GameBar/HudMenuButton", "GameBar/Boost"}},
        };
        for (int page = 0; page < 5; ++page)
            out.push_back({"help pages", {"GameBar/HelpPages"}, page});
        return out;
    }();
    return cases;
}

bool isOrUnder(const eng::GameObject* o, const eng::GameObject* ancestor) {
    for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (o == ancestor)
            return true;
    return false;
}

bool interactive(const eng::ui::Widget& w) {
    return w.focusable();
}

// The control a widget sits on, if any (a caption's button).
const eng::ui::Widget* controlAbove(const eng::ui::Widget& w) {
    for (eng::Transform* t = w.gameObject().transform().parent(); t; t = t->parent())
        if (const auto* c = t->gameObject().getComponent<eng::ui::Widget>(); c && interactive(*c))
            return c;
    return nullptr;
}

std::string nameOf(const eng::ui::Widget& w) {
    if (const auto* l = dynamic_cast<const eng::ui::Label*>(&w); l && !l->key().empty())
        return l->key();
    std::string path = w.gameObject().name();
    for (eng::Transform* t = w.gameObject().transform().parent(); t && t->parent(); t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

bool overlap(const Rect& a, const Rect& b) {
    const float slack = 1.0f; // a shared edge or a pixel of rounding is no overlap
    return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > slack &&
           std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > slack;
}

Rect unite(const Rect& a, const Rect& b) {
    if (a.w <= 0.0f && a.h <= 0.0f)
        return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

class ScreensFit : public test::ScreensTest {
protected:
    eng::HeadlessTextMeasure measure;
    std::vector<std::string> faults;
    int labelsChecked = 0;

    void show(const PanelCase& c) {
        game::GameBarManager* bar = game::GameBarManager::instance;
        ASSERT_NE(bar, nullptr);
        bar->HideVisitLayers();
        for (const char* path : c.shown) {
            eng::GameObject* o = eng::ui::findObject(engine.scene(), path);
            ASSERT_NE(o, nullptr) << path;
            eng::ui::activate(o, true);
        }
        if (c.helpPage >= 0) {
            eng::GameObject* pages = eng::ui::findObject(engine.scene(), c.shown.front());
            for (int i = 0; i < 5; ++i)
                if (eng::GameObject* page = eng::ui::findObject(
                        engine.scene(), std::string(c.shown.front()) + "/Page" + std::to_string(i)))
                    page->setActive(i == c.helpPage);
            ASSERT_NE(pages, nullptr);
        }
        frames(90); // the panels' reveals and tweens run out
    }

    // The faults of what `c` shows now, laid out at the toolkit's window size.
    void check(const PanelCase& c, const std::string& where) {
        std::vector<const eng::GameObject*> tops;
        for (const char* path : c.shown)
            tops.push_back(eng::ui::findObject(engine.scene(), path));
        const auto inPanel = [&](const eng::ui::Widget& w) {
            return std::any_of(tops.begin(), tops.end(),
                               [&](const eng::GameObject* t) { return isOrUnder(&w.gameObject(), t); });
        };
        // The ink of each label, from what is drawn: every line's measured extent.
        std::map<std::uint64_t, Rect> ink;
        const eng::ui::DrawList& list = engine.ui().buildDrawList();
        std::map<std::uint64_t, const eng::ui::Label*> labels;
        for (eng::ui::Widget* w : engine.ui().drawOrder())
            if (const auto* l = dynamic_cast<const eng::ui::Label*>(w); l && inPanel(*w))
                labels[l->id().key()] = l;
        for (const eng::ui::DrawCommand& d : list.commands()) {
            if (d.kind != eng::ui::DrawCommand::Kind::Text)
                continue;
            const auto found = labels.find(d.source.key());
            if (found == labels.end())
                continue;
            const eng::ui::Label& l = *found->second;
            const float width = measure.width(d.text, d.fontSize);
            const float x = d.align == eng::ui::TextAlign::Left    ? d.rect.x
                            : d.align == eng::ui::TextAlign::Right ? d.rect.x + d.rect.w - width
                                                                   : d.rect.x + (d.rect.w - width) * 0.5f;
            const Rect line{x, d.rect.y, width, d.rect.h};
            ink[d.source.key()] = unite(ink[d.source.key()], line);
            const Rect& box = l.rect();
            const Rect& clip = l.clipRect();
            const float e = 0.5f;
            if (line.x < box.x - e || line.x + line.w > box.x + box.w + e || line.y < box.y - e ||
                line.y + line.h > box.y + box.h + e)
                faults.push_back(where + nameOf(l) + ": \"" + d.text + "\" runs out of its box");
            else if (line.x < clip.x - e || line.x + line.w > clip.x + clip.w + e || line.y < clip.y - e ||
                     line.y + line.h > clip.y + clip.h + e)
                faults.push_back(where + nameOf(l) + ": \"" + d.text + "\" is cut by its clip");
        }
        for (const auto& [id, l] : labels) {
            if (!ink.count(id))
                continue;
            ++labelsChecked;
            if (l->fit().fontSize < l->fontSize * eng::ui::kFitFloor - 0.01f)
                faults.push_back(where + nameOf(*l) + ": \"" + l->text() + "\" shrunk to " +
                                 std::to_string(static_cast<int>(100.0f * l->fit().fontSize / l->fontSize)) +
                                 " % of its size");
        }

        // What must not overlap: the controls, and the texts that are not on a control.
        struct Item {
            const eng::ui::Widget* widget;
            Rect rect;
        };
        std::vector<Item> items;
        for (eng::ui::Widget* w : engine.ui().drawOrder()) {
            if (!inPanel(*w) || w->drawAlpha() <= 0.01f)
                continue;
            if (interactive(*w))
                items.push_back({w, w->rect()});
            else if (ink.count(w->id().key()) && !controlAbove(*w))
                items.push_back({w, ink[w->id().key()]});
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t j = i + 1; j < items.size(); ++j)
                if (overlap(items[i].rect, items[j].rect))
                    faults.push_back(where + nameOf(*items[i].widget) + " overlaps " +
                                     nameOf(*items[j].widget));
    }
};

TEST_F(ScreensFit, EveryPanelFitsItsTextsAndKeepsItsControlsApartInEveryLanguage) {
    ASSERT_TRUE(measure.realFont()) << "DejaVu Sans is needed to measure as the game draws";
    engine.ui().setTextMeasure(&measure);
    storedPlayer(3);
    toMenu();
    eng::ui::Localisation& loc = engine.localisation();
    // The reference; a small 4:3 window; the narrowest window shape the corners must still fit.
    const glm::vec2 windows[] = {{1280.0f, 720.0f}, {640.0f, 480.0f}, {640.0f, 720.0f}};
    for (const PanelCase& c : panelCases()) {
        show(c);
        const int before = labelsChecked;
        for (int i = 0; game::languageCode(static_cast<game::enum_Language>(i)); ++i) {
            const std::string code = game::languageCode(static_cast<game::enum_Language>(i));
            ASSERT_TRUE(loc.setLanguage(code));
            for (const glm::vec2 window : windows) {
                engine.ui().setScreenSize(window);
                const std::string where = code + " " + std::to_string(static_cast<int>(window.x)) + "x" +
                                          std::to_string(static_cast<int>(window.y)) + " " + c.name +
                                          (c.helpPage >= 0 ? " " + std::to_string(c.helpPage + 1) : "") +
                                          ": ";
                check(c, where);
            }
        }
        EXPECT_GT(labelsChecked, before) << c.name << ": no text of it was drawn";
    }
    engine.ui().setTextMeasure(nullptr);
    std::string report;
    for (const std::string& f : faults)
        report += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << report;
}

} // namespace
