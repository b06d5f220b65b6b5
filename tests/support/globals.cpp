#include "support/globals.h"

#include "ads/ad_overlay.h"
#include "ads/ads_handler.h"
#include "audio/level_music.h"
#include "audio/sound_manager.h"
#include "core/game_parameter.h"
#include "core/keep_across_scenes.h"
#include "core/level_handler.h"
#include "core/quest_handler.h"
#include "persistence/profile.h"
#include "ui/game_bar_manager.h"
#include "vehicle/camera_handler.h"

namespace game {

void resetGlobalsForTest() {
    GameParameter::instace = nullptr;
    GameParameter::b_Created = false;
    KeepAcrossScenes::b_GlobalObject = false;
    str_LevelStatistic::fSpendTime = 0.0f;
    str_LevelStatistic::fStartTime = 0.0f;
    QuestHandler::instance = nullptr;
    SoundManager::instance = nullptr;
    SoundManager::b_SoundManager = false;
    LevelMusic::instance = nullptr;
    AdsHandler::instace = nullptr;
    AdsHandler::b_AdsHandlerCreated = false;
    AdOverlayView::instance = nullptr;
    AdOverlayView::b_AdOverlayCreated = false;
    CameraHandler::instace = nullptr;
    LevelHandler::instace = nullptr;
    GameBarManager::instance = nullptr;
    GameBarManager::b_GameBarManager = false;
    ProFile::ResetForTest();
}

} // namespace game
