// The run HUD's flying coins, paid through a breaking wall and a jackpot: they fly to the pill and pop
// it, or stay still with reduced motion, and the pill's number is the exact sum all along.
#include "content/game_bar.h"
#include "content/level_scene.h"
#include "core/collider_tags.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/label.h"
#include "platform/ui/localisation.h"
#include "platform/ui/toolkit.h"
#include "support/globals.h"
#include "support/temp_dir.h"
#include "ui/game_bar_manager.h"
#include "ui/menu_coin_flight.h"
#include "ui/number_text.h"
#include "world/destructibles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Hud {
public:
    test::TempDir dir;
    eng::Engine engine;
    eng::PhysicsWorld physics{engine};
    game::GameParameter* parameters = nullptr;
    game::GameBarManager* bar = nullptr;
    game::Menu_CoinFlight* flight = nullptr;
    eng::Collider* driver = nullptr; // what breaks the walls

    explicit Hud(bool reduceMotion) {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
        {
            eng::Scene::BuildBatch batch(engine.scene());
            parameters = &engine.scene().createObject("GameParameter").addComponent<game::GameParameter>();
            eng::GameObject& o = engine.scene().createObject("Driver");
            o.setTag(game::tag::kRagDol);
            driver = &o.addComponent<eng::SphereCollider>();
        }
        bar = &content::buildGameBar(engine.scene(),
                                     content::loadVehicles(eng::ui::Localisation::defaultContentFolder()));
        flight = bar->m_CoinFlight->getComponent<game::Menu_CoinFlight>();
        parameters->b_ReduceMotion = reduceMotion;
        frames(2);
        bar->SetGameStartPanel();
        frames(2);
    }
    ~Hud() { game::resetGlobalsForTest(); }

    // A frame and the layout a drawn frame makes.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.runFrame(0.02);
            engine.ui().layout();
        }
    }
    std::string pill() const { return bar->sCurentCoins->text(); }
    std::string exact() const {
        return game::numberText(std::int64_t{game::ProFile::str_PlayerData.iCoins} +
                                parameters->iCurentCoins);
    }
    void breakWall(game::enum_CoinsReward reward) {
        auto& wall = engine.scene().createObject("Wall").addComponent<game::WallTrigers>();
        wall.en_CoinsReward = reward;
        wall.onTriggerEnter(*driver);
    }
};

TEST(HudCoinFlight, PaymentsFlyAndPopThePillUnlessMotionIsReducedAndTheNumberStaysExact) {
    const struct {
        bool reduceMotion;
        int flyingAfterTwo; // coins in the air after a second wall breaks mid-flight
        int pops;           // of the pill, one per payment whose first coin landed
    } cases[] = {{false, 11, 2}, {true, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reduceMotion ? "reduced motion" : "full motion");
        Hud hud(c.reduceMotion);
        ASSERT_NE(hud.flight, nullptr);
        EXPECT_EQ(hud.flight->flying(), 0);
        hud.breakWall(game::enum_CoinsReward::COINS_50);
        hud.frames(3);
        EXPECT_EQ(hud.pill(), hud.exact());
        hud.breakWall(game::enum_CoinsReward::COINS_300);
        EXPECT_EQ(hud.flight->flying(), c.flyingAfterTwo);
        hud.frames(1);
        EXPECT_EQ(hud.pill(), hud.exact());
        EXPECT_NE(hud.parameters->iCurentCoins, 0);
        hud.frames(30); // 0.6 s
        EXPECT_EQ(hud.flight->flying(), 0);
        EXPECT_EQ(hud.flight->pops(), c.pops);
        EXPECT_EQ(hud.pill(), hud.exact());
        hud.frames(10);
        EXPECT_FLOAT_EQ(hud.flight->m_Target->scale.x, 1.0f);
    }
}

} // namespace
