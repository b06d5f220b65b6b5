// The car market in the real screens: saved coins buy the next vehicle (the main menu's Coins tile
// follows), selecting it repaints the car waiting at the start, the run drives it, and a relaunch keeps both.
#include "screens_fixture.h"

#include "content/level_scene.h"
#include "platform/render/mesh_renderer.h"

namespace {

// Works the market through its buttons and checks each step in the working record str_PlayerData,
// in the labels, and in the colour of the car that stands in the scene. Starting values go into
// the saved record before toMenu, and the working record is read after it. Loading the profile
// again at the end tells what was really saved from what only changed in memory.
class MarketScreens : public test::ScreensTest {
protected:
    // Gives -1 in all four channels when the car, its chassis or the renderer is missing. The
    // expected paints have alpha 1, so a missing car can't pass as a match.
    glm::vec4 chassisColour() const {
        game::Ufo* ufo = vehicle();
        eng::Transform* chassis = ufo ? ufo->transform().find("CarBody/Look/Chassis") : nullptr;
        auto* mesh = chassis ? chassis->gameObject().getComponent<eng::MeshRenderer>() : nullptr;
        return mesh ? mesh->material.color : glm::vec4(-1.0f);
    }
};

TEST_F(MarketScreens, BuyAndSelectTheNextVehicleAndTheRunDrivesIt) {
    const std::vector<content::VehicleEntry> vehicles =
        content::loadVehicles(eng::ui::Localisation::defaultContentFolder());
    ASSERT_GE(vehicles.size(), 2u);
    const int price = vehicles[1].price;
    storedPlayer(3);
    game::ProFile::str_ProFileData.strPlayerData[0].iCoins = price + 1;
    toMenu();
    ASSERT_EQ(chassisColour(), glm::vec4(vehicles[0].paint, 1.0f));

    ASSERT_TRUE(click("GameBar/MainMenu/MarketButton"));
    frames(10);
    EXPECT_TRUE(shown("GameBar/Market/Car1/Lock"));
    EXPECT_EQ(text("GameBar/Market/Car1/Lock/Price"), std::to_string(price));
    EXPECT_FALSE(shown("GameBar/Market/Car2/Button")) << "vehicles are bought in order";
    ASSERT_TRUE(click("GameBar/Market/Car1/Button")); // buys
    EXPECT_EQ(game::ProFile::str_PlayerData.i_Car, 1);
    EXPECT_EQ(game::ProFile::str_PlayerData.iCoins, 1);
    EXPECT_EQ(game::ProFile::str_PlayerData.i_SelectCar, 0);
    EXPECT_FALSE(shown("GameBar/Market/Car1/Lock"));
    ASSERT_TRUE(click("GameBar/Market/Car1/Button")); // a double click's second press
    EXPECT_EQ(game::ProFile::str_PlayerData.i_SelectCar, 0) << "the entry turned to select under it";
    frames(30);
    EXPECT_EQ(text("GameBar/MainMenu/Coins/Value"), "1") << "the menu's tile follows the purchase";
    ASSERT_TRUE(click("GameBar/Market/Car1/Button")); // selects
    EXPECT_EQ(game::ProFile::str_PlayerData.i_SelectCar, 1);
    frame();
    EXPECT_EQ(chassisColour(), glm::vec4(vehicles[1].paint, 1.0f)) << "the waiting car is repainted";

    pressBack();
    ASSERT_TRUE(shown("GameBar/MainMenu"));
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    ASSERT_TRUE(playTheRun());
    EXPECT_EQ(chassisColour(), glm::vec4(vehicles[1].paint, 1.0f));

    game::ProFile::LoadProFile(); // as a relaunch reads it
    EXPECT_EQ(game::ProFile::str_ProFileData.strPlayerData[0].i_Car, 1);
    EXPECT_EQ(game::ProFile::str_ProFileData.strPlayerData[0].i_SelectCar, 1);
    EXPECT_EQ(game::ProFile::str_ProFileData.strPlayerData[0].iCoins, 1);
}

// After a relaunch the first level the menu passes to builds the saved selection.
TEST_F(MarketScreens, ARelaunchBuildsTheSavedSelection) {
    const std::vector<content::VehicleEntry> vehicles =
        content::loadVehicles(eng::ui::Localisation::defaultContentFolder());
    storedPlayer(3);
    // Ownership is raised along with the selection, since a selected vehicle above i_Car counts as
    // not owned and vehicle 0 would be built instead.
    game::ProFile::str_ProFileData.strPlayerData[0].i_Car = 3;
    game::ProFile::str_ProFileData.strPlayerData[0].i_SelectCar = 3;
    // Saving and loading straight away makes the menu start from values that were read back, not
    // from those just assigned.
    game::ProFile::SaveProFile();
    game::ProFile::LoadProFile();
    toMenu();
    EXPECT_EQ(chassisColour(), glm::vec4(vehicles[3].paint, 1.0f));
}

} // namespace
