// Two levels as the renderer draws them, at the start and in mid-flight: the land beside the track
// reads as a place (houses, trees, stands, water in many colours), not as the bare plane it is
// without its patches. The pictures are written beside the test binary for a look by eye.
#include "content/level_scene.h"

#include "camera/set_to_point.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/localisation.h"
#include "run/land_scape_handler.h"
#include "support/case_name.h"
#include "support/gl_fixture.h"
#include "support/globals.h"

#include <set>
#include <string>

namespace {

struct Case {
    const char* level;
    float pointZ; // where the camera rig's point is taken
    float pointY;
    const char* picture;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.picture;
}

// Colours in the side strips of the lower two thirds (beside the lane, below the horizon), in steps
// of 16 per channel, and the share of those pixels that changed between two pictures.
std::size_t sideColours(const eng::Picture& p) {
    std::set<int> seen;
    for (int y = p.size.y / 3; y < p.size.y; ++y)
        for (int x = 0; x < p.size.x; ++x) {
            if (x > p.size.x / 4 && x < 3 * p.size.x / 4)
                continue;
            const test::Rgb c = test::rgb(p, x, y);
            seen.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
        }
    return seen.size();
}

double sideChanged(const eng::Picture& a, const eng::Picture& b) {
    std::size_t changed = 0, total = 0;
    for (int y = a.size.y / 3; y < a.size.y; ++y)
        for (int x = 0; x < a.size.x; ++x) {
            if (x > a.size.x / 4 && x < 3 * a.size.x / 4)
                continue;
            ++total;
            changed += test::rgb(a, x, y).distance(test::rgb(b, x, y)) > 30 ? 1 : 0;
        }
    return static_cast<double>(changed) / static_cast<double>(total);
}

class LandPictures : public test::GlTest, public ::testing::WithParamInterface<Case> {
protected:
    game::LandScapeHandler* handler = nullptr;

    void SetUp() override {
        game::resetGlobalsForTest();
        open(640, 360);
    }
    void TearDown() override {
        engine.scene().clearAll();
        game::resetGlobalsForTest();
    }

    void build(const char* level, float pointZ, float pointY) {
        const std::vector<content::LevelData> levels =
            content::loadLevels(eng::ui::Localisation::defaultContentFolder());
        const content::LevelData* data = nullptr;
        for (const auto& l : levels)
            if (l.scene == level)
                data = &l;
        ASSERT_NE(data, nullptr);
        content::buildLevelScene(engine.scene(), *data, content::questLevels(levels));
        // The world alone: no menu over it.
        if (eng::GameObject* bar = engine.scene().findObject("GameBar"))
            bar->setActive(false);
        for (const auto& o : engine.scene().objects())
            if (auto* h = o->getComponent<game::LandScapeHandler>())
                handler = h;
        ASSERT_NE(handler, nullptr);
        // The rig follows a stand-in for the vehicle, placed where the picture is taken.
        eng::GameObject& stand = engine.scene().createObject("PictureVehicle");
        stand.transform().setPosition({0.0f, pointY, pointZ});
        handler->m_CurentUfoPoint->getComponent<game::SetToPoint>()->m_Transform = &stand;
        // The pictures compare the land with the bare plane; the spectators would stand in both.
        for (const auto& o : engine.scene().objects())
            if (o->name() == "Spectator")
                o->setActive(false);
        for (int i = 0; i < 150; ++i) // the camera catches up and the land has had its scans
            engine.runFrame(1.0 / 60.0);
    }
    // The bare plane the levels were before they had land: every patch hidden, or back as the
    // handler left them.
    void showLand(bool shown) {
        for (std::size_t i = 0; i < handler->m_LandPatchList.size(); ++i)
            if (eng::GameObject* patch = handler->m_LandPatchList[i].get())
                patch->setActive(shown && handler->m_LandPatchEnable[i]);
    }
};

TEST_P(LandPictures, TheLandBesideTheTrackReadsAsAPlace) {
    const Case& c = GetParam();
    eng::PhysicsWorld physics(engine);
    build(c.level, c.pointZ, c.pointY);
    const eng::Picture withLand = frame();
    EXPECT_TRUE(eng::writePng(c.picture, withLand.size, withLand.rgba).ok);
    EXPECT_GT(handler->counts().shown, 3) << "patches around the point";

    showLand(false);
    const eng::Picture plain = frame();
    showLand(true);
    const std::size_t colours = sideColours(withLand), plainColours = sideColours(plain);
    EXPECT_GE(colours, 2 * plainColours) << "with land " << colours << ", bare " << plainColours;
    EXPECT_GT(sideChanged(withLand, plain), 0.15) << "the land covers the sides of the view";
}

INSTANTIATE_TEST_SUITE_P(Levels, LandPictures,
                         ::testing::Values(Case{"Level_01", -58.0f, 1.0f, "land_level01_start.png"},
                                           Case{"Level_01", 180.0f, 14.0f, "land_level01_flight.png"},
                                           Case{"Level_04", -58.0f, 1.0f, "land_level04_start.png"},
                                           Case{"Level_04", 420.0f, 18.0f, "land_level04_flight.png"}),
                         [](const auto& info) { return test::caseName(info.param.picture); });

} // namespace
