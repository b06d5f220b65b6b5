/*
 * Checks that resetGlobalsForTest puts back the static state of six game folders. Each row of
 * kCases pairs a function that makes a folder's statics look live with a predicate that reads them
 * back. The one parameterized test runs the first, resets everything, then asks the second. These
 * statics are shared by the whole process, so the fixture resets them once more after each test.
 */
#include "ads/ad_overlay.h"
#include "ads/ads_handler.h"
#include "audio/level_music.h"
#include "audio/sound_manager.h"
#include "camera/camera_effects.h"
#include "camera/camera_handler.h"
#include "core/game_parameter.h"
#include "core/keep_across_scenes.h"
#include "run/level_handler.h"
#include "run/quest_handler.h"
#include "support/case_name.h"
#include "support/globals.h"
#include "ui/game_bar_manager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>

namespace {

using namespace game;

// Stands in for a live singleton: only told apart from nullptr, never used.
template <class T> T* standIn() {
    // One buffer per type T, static so that its address stays valid after the call. No T is
    // constructed in it, so no constructor or destructor runs.
    alignas(T) static std::byte storage[sizeof(T)];
    return reinterpret_cast<T*>(storage);
}

// Each folder's reset is an object of its own in the executable; one left out by the build (an
// archive drops it) leaves that folder's singletons of the last test alive in the next.
struct Case {
    const char* folder;
    void (*makeLive)();
    bool (*isReset)();
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.folder; }
};

class FolderReset : public ::testing::TestWithParam<Case> {
protected:
    ~FolderReset() override { resetGlobalsForTest(); }
};

TEST_P(FolderReset, PutsTheFolderSingletonsBack) {
    GetParam().makeLive();
    // Without this, a row whose makeLive changed nothing would pass on state that was already
    // reset. The predicates join their conditions with &&, so one live value is enough here, while
    // after the reset every one must be back.
    ASSERT_FALSE(GetParam().isReset());
    resetGlobalsForTest();
    EXPECT_TRUE(GetParam().isReset());
}

const Case kCases[] = {
    {"core",
     [] {
         GameParameter::instace = standIn<GameParameter>();
         GameParameter::b_Created = true;
         KeepAcrossScenes::b_GlobalObject = true;
         // Nonzero because isReset compares with 0.0f: a 12.5 left behind fails the check.
         str_LevelStatistic::fSpendTime = 12.5f;
         str_LevelStatistic::fStartTime = 3.0f;
     },
     [] {
         return GameParameter::instace == nullptr && !GameParameter::b_Created &&
                !KeepAcrossScenes::b_GlobalObject && str_LevelStatistic::fSpendTime == 0.0f &&
                str_LevelStatistic::fStartTime == 0.0f;
     }},
    {"audio",
     [] {
         SoundManager::instance = standIn<SoundManager>();
         SoundManager::b_SoundManager = true;
         LevelMusic::instance = standIn<LevelMusic>();
     },
     [] {
         return SoundManager::instance == nullptr && !SoundManager::b_SoundManager &&
                LevelMusic::instance == nullptr;
     }},
    {"ads",
     [] {
         AdsHandler::instace = standIn<AdsHandler>();
         AdsHandler::b_AdsHandlerCreated = true;
         AdOverlayView::instance = standIn<AdOverlayView>();
         AdOverlayView::b_AdOverlayCreated = true;
     },
     [] {
         return AdsHandler::instace == nullptr && !AdsHandler::b_AdsHandlerCreated &&
                AdOverlayView::instance == nullptr && !AdOverlayView::b_AdOverlayCreated;
     }},
    {"camera",
     [] {
         CameraHandler::instace = standIn<CameraHandler>();
         CameraEffects::instance = standIn<CameraEffects>();
     },
     [] { return CameraHandler::instace == nullptr && CameraEffects::instance == nullptr; }},
    {"ui",
     [] {
         GameBarManager::instance = standIn<GameBarManager>();
         GameBarManager::b_GameBarManager = true;
     },
     [] { return GameBarManager::instance == nullptr && !GameBarManager::b_GameBarManager; }},
    {"run",
     [] {
         QuestHandler::instance = standIn<QuestHandler>();
         LevelHandler::instace = standIn<LevelHandler>();
     },
     [] { return QuestHandler::instance == nullptr && LevelHandler::instace == nullptr; }},
};

// The folder ends the test's name, as in Folders/FolderReset.PutsTheFolderSingletonsBack/core, so
// it must differ from row to row.
INSTANTIATE_TEST_SUITE_P(Folders, FolderReset, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return test::caseName(info.param.folder); });

} // namespace
