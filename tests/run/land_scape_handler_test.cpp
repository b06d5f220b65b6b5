// The land patches along the track: shown within the front line, removed (start patches) or moved on
// by 256 (looping patches) behind the back line, on scans once per second of game clock.
#include "run/land_scape_handler.h"

#include "platform/engine/debug_counters.h"
#include "platform/engine/engine.h"
#include "support/case_name.h"
#include "support/globals.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using game::LandScapeHandler;

enum class Seen { Shown, Hidden, Removed };

const char* text(Seen s) {
    switch (s) {
    case Seen::Shown:
        return "shown";
    case Seen::Hidden:
        return "hidden";
    case Seen::Removed:
        return "removed";
    }
    return "?";
}

// What a patch looked like when the engine destroyed it, and whether the handler had already let go
// of it by then. Kept by the test: the probe goes with its patch.
struct Destroyed {
    bool destroyed = false;
    bool activeAtDestroy = false;
    bool stillListed = false;
};

class PatchProbe : public eng::Component {
public:
    eng::Handle<LandScapeHandler> handler; // gone first when the whole scene is cleared
    int index = 0;
    Destroyed* record = nullptr;
    void onDestroy() override {
        if (!handler)
            return;
        record->destroyed = true;
        record->activeAtDestroy = gameObject().activeSelf();
        record->stillListed = static_cast<bool>(handler->m_LandPatchList[static_cast<std::size_t>(index)]);
    }
};

class Landscape : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;
    std::vector<Destroyed> probes; // outlives the engine, whose patches write into it
    eng::Engine engine;
    eng::GameObject* point = nullptr;
    LandScapeHandler* handler = nullptr;
    std::vector<eng::Handle<eng::GameObject>> patches;

    Landscape() { game::resetGlobalsForTest(); }
    ~Landscape() override { game::resetGlobalsForTest(); }

    // Patches at the given z (index order), the point at `pointZ`, and the set-up's frame.
    void build(const std::vector<float>& zs, float pointZ = 0.0f) {
        probes.assign(zs.size(), Destroyed{});
        {
            eng::Scene::BuildBatch batch(engine.scene());
            point = &engine.scene().createObject("UfoPoint");
            point->transform().setPosition({0.0f, 1.0f, pointZ});
            handler = &engine.scene().createObject("LandScape").addComponent<LandScapeHandler>();
            handler->m_CurentUfoPoint = point;
            for (std::size_t i = 0; i < zs.size(); ++i) {
                eng::GameObject& patch = engine.scene().createObject("Patch" + std::to_string(i));
                patch.transform().setPosition({3.0f, 0.0f, zs[i]});
                auto& probe = patch.addComponent<PatchProbe>();
                probe.handler = handler;
                probe.index = static_cast<int>(i);
                probe.record = &probes[i];
                patches.push_back(&patch);
                handler->m_LandPatchList.push_back(&patch);
            }
        }
        engine.runFrame(kFrame);
    }
    // Moves the point and runs frames until the next scan has happened.
    void scanAt(float pointZ) {
        point->transform().setPosition({0.0f, 1.0f, pointZ});
        const double due = handler->nextUpdateTime();
        while (handler->nextUpdateTime() == due)
            engine.runFrame(kFrame);
    }
    Seen seen(int i) const {
        const eng::GameObject* p = patches[static_cast<std::size_t>(i)].get();
        if (!p)
            return Seen::Removed;
        return p->activeSelf() ? Seen::Shown : Seen::Hidden;
    }
    float z(int i) const { return patches[static_cast<std::size_t>(i)]->transform().position().z; }
};

// Patch `index` at `z`, the others far ahead where nothing happens to them.
std::vector<float> layout(int count, std::vector<std::pair<int, float>> placed) {
    std::vector<float> zs(static_cast<std::size_t>(count), 120.0f);
    for (const auto& [i, at] : placed)
        zs[static_cast<std::size_t>(i)] = at;
    return zs;
}

struct Expect {
    int index;
    Seen seen;
    float z;
};

struct Case {
    const char* name;
    std::vector<float> zs;
    std::vector<float> scans; // the point's z at each scan after the set-up
    std::vector<Expect> expect;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class LandscapeCases : public Landscape, public ::testing::WithParamInterface<Case> {};

TEST_P(LandscapeCases, EndsAsExpected) {
    const Case& c = GetParam();
    build(c.zs);
    for (float at : c.scans)
        scanAt(at);
    for (const Expect& e : c.expect) {
        EXPECT_EQ(text(seen(e.index)), std::string(text(e.seen))) << "patch " << e.index;
        if (e.seen != Seen::Removed) {
            EXPECT_FLOAT_EQ(z(e.index), e.z) << "patch " << e.index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, LandscapeCases,
    ::testing::Values(Case{"set-up at z 0 shows -20 to 170 inclusive",
                           {-20.5f, -20.0f, 0.0f, 170.0f, 170.5f},
                           {},
                           {{0, Seen::Removed, 0},
                            {1, Seen::Shown, -20.0f},
                            {2, Seen::Shown, 0.0f},
                            {3, Seen::Shown, 170.0f},
                            {4, Seen::Hidden, 170.5f}}},
                      Case{"index 37 is removed where 38 moves 256 on",
                           layout(39, {{37, 5.0f}, {38, 5.0f}}),
                           {30.0f},
                           {{37, Seen::Removed, 0}, {38, Seen::Shown, 261.0f}, {36, Seen::Shown, 120.0f}}},
                      Case{"a looping patch moves 256 on each time it falls behind",
                           layout(39, {{38, 5.0f}}),
                           {30.0f, 200.0f, 290.0f},
                           {{38, Seen::Shown, 517.0f}}},
                      Case{"a patch exactly on the back line stays",
                           layout(38, {{10, 20.0f}}),
                           {40.0f},
                           {{10, Seen::Shown, 20.0f}}},
                      Case{"a hidden patch exactly on the front line is not shown yet",
                           layout(38, {{10, 200.0f}}),
                           {30.0f},
                           {{10, Seen::Hidden, 200.0f}}},
                      Case{"a hidden patch just within the front line is shown",
                           layout(38, {{10, 200.0f}}),
                           {30.0f, 30.5f},
                           {{10, Seen::Shown, 200.0f}}},
                      Case{"with 38 patches nothing is recycled",
                           layout(38, {{37, 5.0f}}),
                           {30.0f},
                           {{37, Seen::Removed, 0}, {36, Seen::Shown, 120.0f}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return test::caseName(info.param.name); });

TEST_F(Landscape, NothingChangesBetweenScans) {
    build(layout(38, {{10, 250.0f}}));
    point->transform().setPosition({0.0f, 1.0f, 100.0f});
    const double due = handler->nextUpdateTime();
    while (engine.time().time() + kFrame < due) {
        engine.runFrame(kFrame);
        ASSERT_EQ(seen(10), Seen::Hidden) << "at " << engine.time().time() << " s";
    }
    scanAt(100.0f);
    EXPECT_EQ(seen(10), Seen::Shown);
    EXPECT_NEAR(handler->nextUpdateTime() - due, 1.0, 0.021) << "scans once per second";
}

// The removed start patches go at the end of the frame; by then the handler has hidden them and let
// go of them, and later scans (the point far past them, where a looping patch would be moved on)
// neither show nor read them again.
TEST_F(Landscape, ARemovedPatchIsNeverShownOrReadAgain) {
    build(layout(40, {{0, -30.0f}, {36, 4.0f}, {37, 6.0f}, {38, 8.0f}}));
    EXPECT_TRUE(probes[0].destroyed) << "removed in the set-up";
    scanAt(30.0f);
    ASSERT_EQ(seen(36), Seen::Removed);
    ASSERT_EQ(seen(37), Seen::Removed);
    for (int i : {0, 36, 37}) {
        EXPECT_TRUE(probes[static_cast<std::size_t>(i)].destroyed) << i;
        EXPECT_FALSE(probes[static_cast<std::size_t>(i)].activeAtDestroy) << "patch " << i << " shown again";
        EXPECT_FALSE(probes[static_cast<std::size_t>(i)].stillListed) << "patch " << i << " still listed";
    }
    EXPECT_EQ(handler->i_From, 38);
    for (float at : {300.0f, 600.0f, 900.0f})
        scanAt(at);
    EXPECT_EQ(seen(38), Seen::Shown);
    EXPECT_GT(z(38), 900.0f - 20.0f) << "the looping patch keeps up";
    EXPECT_EQ(handler->counts().removed, 3);
}

TEST_F(Landscape, TheInspectorLinesFollowTheScans) {
    build({-30.0f, 0.0f, 180.0f});
    const eng::DebugCounters& c = engine.counters();
    EXPECT_EQ(c.get("landscape.backLine"), -20.0);
    EXPECT_EQ(c.get("landscape.frontLine"), 170.0);
    EXPECT_EQ(c.get("landscape.shown"), 1.0);
    EXPECT_EQ(c.get("landscape.hidden"), 1.0);
    EXPECT_EQ(c.get("landscape.removed"), 1.0);
    scanAt(50.0f);
    EXPECT_EQ(c.get("landscape.backLine"), 30.0);
    EXPECT_EQ(c.get("landscape.frontLine"), 220.0);
    EXPECT_EQ(c.get("landscape.shown"), 1.0);
    EXPECT_EQ(c.get("landscape.removed"), 2.0);
    engine.scene().destroy(handler->gameObject());
    engine.runFrame(kFrame);
    EXPECT_FALSE(c.has("landscape.shown")) << "the lines leave with their level";
}

} // namespace
