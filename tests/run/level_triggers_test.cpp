// The finish and the spring board on the small run level: each fires once per scene load, and only
// for the colliders it is meant for.
#include "run/level_triggers.h"

#include "core/collider_tags.h"
#include "platform/render/mesh_renderer.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace {

using game::enumLevelHandlerState;
using State = enumLevelHandlerState;

class Triggers : public test::RunFixture {
protected:
    eng::GameObject* board = nullptr;

    // A spring board across the track at z = -60, well behind the start point.
    void addBoard() {
        eng::Scene::BuildBatch batch(scene());
        board = &scene().createObject("SpringBoard");
        // With a depth of 2 the volume covers z from -61 to -59, so a vehicle moved to -60 lands
        // inside it.
        board->transform().setPosition({0.0f, 2.0f, -60.0f});
        auto& volume = board->addComponent<eng::BoxCollider>();
        volume.setSize({10.0f, 4.0f, 2.0f});
        volume.setTrigger(true);
        board->addComponent<game::SpringBoardTrigger>();
    }
    game::SpringBoardTrigger& springBoard() { return *board->getComponent<game::SpringBoardTrigger>(); }
    // Moves the vehicle to `z`; the contact is seen after the next physics step.
    void vehicleTo(float z) {
        body->setPosition({0.0f, 2.0f, z});
        frame();
    }
    // Makes a tagged collider to hand straight to onTriggerEnter. It stands far off the track, so
    // physics does not bring it into contact by itself and the test decides when the trigger sees
    // it.
    eng::BoxCollider& collider(const char* name, const char* tag) {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& o = scene().createObject(name);
        o.transform().setPosition({50.0f, 50.0f, 50.0f});
        o.setTag(tag);
        return o.addComponent<eng::BoxCollider>();
    }
};

TEST_F(Triggers, ASpringBoardLaunchesTheVehicleInItsRunUpWithoutAPress) {
    build();
    addBoard();
    startRun();
    // Entries recorded up to here are dropped, so the empty check below covers the launch alone.
    haptics->clear();
    vehicleTo(-60.0f);
    EXPECT_EQ(state(), State::LEVEL_JUMP);
    EXPECT_EQ(ufo->en_UfoState, game::enum_UfoState::UFO_FLY);
    EXPECT_EQ(ufo->v_RelativeForce, glm::vec3(0.0f));
    EXPECT_TRUE(springBoard().entered());
    EXPECT_TRUE(haptics->entries().empty()) << "no haptic for a spring-board launch";
}

TEST_F(Triggers, AfterASpringBoardLaunchAHoldFromTheRunUpBoostsAsSoonAsTheFlightBegins) {
    build();
    addBoard();
    startRun();
    // The press has to begin after a frame without a hold, so that it counts as a new press.
    frame(); // a frame without a hold
    press(); // before the start point: no jump
    frames(3);
    ASSERT_EQ(state(), State::LEVEL_ACCELERATION);
    vehicleTo(-60.0f);
    ASSERT_EQ(state(), State::LEVEL_JUMP);
    toFlight();
    frame();
    EXPECT_TRUE(ufo->b_BoosterWork);
    // Less than a full value shows that boost time is being spent, not just that the flag is set.
    EXPECT_LT(level->f_CurentBoostTime, 1.0f);
}

TEST_F(Triggers, ASpringBoardTouchedInFlightDoesNothingAndIsUsedUp) {
    build();
    addBoard();
    tapJump();
    release();
    toFlight();
    // Contact during flight leaves the level in play, yet it still marks the board as entered,
    // which is what blocks the later launch.
    vehicleTo(-60.0f);
    EXPECT_EQ(state(), State::LEVEL_PLAY);
    EXPECT_TRUE(springBoard().entered());

    // Even a vehicle back in its run-up is not launched by a used board.
    vehicleTo(-80.0f);
    // The run-up state is kept in both the vehicle and the level handler, so both are put back by
    // hand. The board's own mark is then the one thing left to stop a launch.
    ufo->en_UfoState = game::enum_UfoState::UFO_ACCELERATION;
    level->en_LevelHandlerState = State::LEVEL_ACCELERATION;
    vehicleTo(-60.0f);
    EXPECT_EQ(state(), State::LEVEL_ACCELERATION);
    EXPECT_EQ(ufo->en_UfoState, game::enum_UfoState::UFO_ACCELERATION);
}

TEST_F(Triggers, ASpringBoardIgnoresEverythingButTheVehicle) {
    build();
    addBoard();
    startRun();
    springBoard().onTriggerEnter(collider("Driver", game::tag::kPlayer));
    EXPECT_FALSE(springBoard().entered());
    EXPECT_EQ(state(), State::LEVEL_ACCELERATION);
    // The rejected collider must not have used up the board, so the same board still launches for
    // the vehicle's collider.
    springBoard().onTriggerEnter(*runUpCollider);
    EXPECT_EQ(state(), State::LEVEL_JUMP);
}

TEST_F(Triggers, TheFinishHidesItsMeshAndEndsTheRunOnceForThePlayer) {
    build();
    eng::GameObject* finishObject = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        finishObject = &scene().createObject("Finish");
        finishObject->addComponent<eng::MeshRenderer>();
        finishObject->addComponent<game::NextLevel>();
    }
    // The finish hides its mesh once the scene has run a frame, so the renderer is checked after
    // this.
    frame();
    auto& finish = *finishObject->getComponent<game::NextLevel>();
    EXPECT_FALSE(finishObject->getComponent<eng::MeshRenderer>()->enabled());
    tapJump();
    // Set by hand so that the finish clearing it can be seen.
    parameters->isPlaying = true;

    finish.onTriggerEnter(collider("Rock", game::tag::kUfo));
    EXPECT_EQ(state(), State::LEVEL_JUMP) << "other tags are ignored";
    EXPECT_TRUE(parameters->isPlaying);

    finish.onTriggerEnter(collider("Pelvis", game::tag::kPlayer));
    EXPECT_EQ(state(), State::LEVEL_WIN);
    EXPECT_FALSE(parameters->isPlaying);
    EXPECT_EQ(parameters->iScores, game::scoreFromDistance(ufo->transform().position().z))
        << "the finish scores the run where the vehicle is";
    EXPECT_TRUE(level->winScored());

    // LEVEL_WIN lasts until the next frame, which moves the level on to LEVEL_FINISH.
    frame();
    ASSERT_EQ(state(), State::LEVEL_FINISH);
    // Raised again so that a second handling of the finish would show up as a cleared flag.
    parameters->isPlaying = true;
    finish.onTriggerEnter(collider("Hand", game::tag::kPlayer));
    EXPECT_EQ(state(), State::LEVEL_FINISH) << "a second player collider does nothing";
    EXPECT_TRUE(parameters->isPlaying);
}

// build() is not called here, so the finish has to cope without a level to notify and still record
// that it was entered.
TEST_F(Triggers, TheFinishWithoutARunInTheSceneOnlyMarksItself) {
    eng::GameObject* finishObject = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        finishObject = &scene().createObject("Finish");
        finishObject->addComponent<game::NextLevel>();
    }
    frame();
    auto& finish = *finishObject->getComponent<game::NextLevel>();
    finish.onTriggerEnter(collider("Pelvis", game::tag::kPlayer));
    EXPECT_TRUE(finish.entered());
}

} // namespace
