// The cleaner removes freed pieces far behind its target or past their age, and takes the pieces of
// watched obstacles only once they broke.
#include "world/debris_cleaner.h"

#include "world/destructibles.h"

#include "platform/engine/engine.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class DebrisCleanerTest : public ::testing::Test {
protected:
    eng::Engine engine;
    eng::GameObject* target = nullptr;
    DebrisCleaner* cleaner = nullptr;

    // Sets the two limits that the tests count against, 20 units behind and 10 seconds of age,
    // then runs a frame so that the cleaner is already running when pieces arrive.
    DebrisCleanerTest() {
        target = &engine.scene().createObject("Vehicle");
        cleaner = &engine.scene().createObject("Cleaner").addComponent<DebrisCleaner>();
        cleaner->m_Target = target;
        cleaner->f_BehindDistance = 20.0f;
        cleaner->f_MaxAge = 10.0f;
        frames(1);
    }
    void frames(int n, double seconds = 0.1) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(seconds);
    }
    // Pieces differ only in z, the axis along which the cleaner measures how far one has fallen
    // behind its target.
    eng::GameObject& pieceAt(float z) {
        eng::GameObject& o = engine.scene().createObject("Piece");
        o.transform().setPosition({0, 0, z});
        return o;
    }
};

struct CleanCase {
    const char* name;
    float pieceZ;
    float targetZ;
    // Length of the single long frame run after the target has moved.
    double seconds;
    bool removed;
};
void PrintTo(const CleanCase& c, std::ostream* os) {
    *os << c.name;
}

class Cleaning : public DebrisCleanerTest, public testing::WithParamInterface<CleanCase> {};

TEST_P(Cleaning, RemovesFarBehindOrOld) {
    // The handle turns empty once its object is destroyed, so it can be tested afterwards where a
    // plain pointer would dangle.
    eng::Handle<eng::GameObject> piece(&pieceAt(GetParam().pieceZ));
    cleaner->Add(*piece);
    target->transform().setPosition({0, 0, GetParam().targetZ});
    engine.runFrame(GetParam().seconds);
    frames(1, 0.01); // the destruction lands at the end of a frame
    EXPECT_EQ(!piece, GetParam().removed);
    EXPECT_EQ(cleaner->freedCount(), GetParam().removed ? 0u : 1u);
}

// Distance behind is target z minus piece z, against a limit of 20: 19 stays, 20.5 goes. The last
// two cases lie level with the target and run frames of 0.3 and 0.34 seconds, far under the age
// limit, so both stay.
INSTANTIATE_TEST_SUITE_P(Cases, Cleaning,
                         testing::Values(CleanCase{"Ahead", 50.0f, 0.0f, 0.1, false},
                                         CleanCase{"JustBehind", 0.0f, 19.0f, 0.1, false},
                                         CleanCase{"FarBehind", 0.0f, 20.5f, 0.1, true},
                                         CleanCase{"Young", 0.0f, 0.0f, 0.3, false},
                                         CleanCase{"Old", 0.0f, 0.0f, 0.34, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebrisCleanerTest, RemovesPiecesOlderThanTheLimitEvenAhead) {
    eng::Handle<eng::GameObject> piece(&pieceAt(100.0f));
    cleaner->Add(*piece);
    frames(99); // 9.9 s
    EXPECT_TRUE(piece);
    // Passes ten seconds and leaves a frame for the destruction to take effect. At z 100 the piece
    // is ahead of the target, so only age can have removed it.
    frames(3);
    EXPECT_FALSE(piece);
}

TEST_F(DebrisCleanerTest, WithoutTargetOnlyAgeCounts) {
    // With a target at the origin, a piece at -1000 would be removed for distance at once. Without
    // one it survives until its age passes the limit.
    cleaner->m_Target.reset();
    eng::Handle<eng::GameObject> piece(&pieceAt(-1000.0f));
    cleaner->Add(*piece);
    frames(5);
    EXPECT_TRUE(piece);
    frames(100);
    EXPECT_FALSE(piece);
}

TEST_F(DebrisCleanerTest, WatchedObstacleHandsOverItsPiecesOnlyWhenBroken) {
    auto& wall = engine.scene().createObject("Wall").addComponent<WallTrigers>();
    wall.b_ComplexObject = true;
    eng::Handle<eng::GameObject> a(&pieceAt(0.0f)), b(&pieceAt(1.0f));
    wall.m_ComplexObject = {a, b};
    auto& crate = engine.scene().createObject("Crate").addComponent<ComplexDestroyable>();
    eng::Handle<eng::GameObject> plank(&pieceAt(2.0f));
    crate.m_ComplexObject = {plank};
    cleaner->Watch(wall);
    cleaner->Watch(crate);
    // Puts the pieces 98 to 100 units behind, far past the limit, so only the unbroken state of
    // their obstacles keeps them.
    target->transform().setPosition({0, 0, 100});
    frames(3);
    EXPECT_TRUE(a && b && plank) << "intact obstacles keep their pieces, however far behind";
    EXPECT_EQ(cleaner->freedCount(), 0u);

    // Breaking is simulated by setting the flag the cleaner watches. The wall's pieces are then
    // taken over and removed, and the wall leaves the watch list while the crate remains on it.
    wall.b_EnterTriger = true;
    frames(2);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(plank);
    EXPECT_EQ(cleaner->watchedCount(), 1u);
}

TEST_F(DebrisCleanerTest, PiecesDestroyedElsewhereAndGoneObstaclesAreDropped) {
    eng::GameObject& piece = pieceAt(0.0f);
    cleaner->Add(piece);
    auto& wall = engine.scene().createObject("Wall").addComponent<WallTrigers>();
    cleaner->Watch(wall);
    // The piece is level with the target and younger than a second, so neither limit applies: the
    // counts fall to zero because the objects are gone.
    engine.scene().destroy(piece);
    engine.scene().destroy(wall.gameObject());
    frames(2);
    EXPECT_EQ(cleaner->freedCount(), 0u);
    EXPECT_EQ(cleaner->watchedCount(), 0u);
}

} // namespace
} // namespace game
