// The buttons on the results panels that lead on from a run, and the kick-result banner.
// Menu_NextLevel is the plain button: continue a failed run in place, or bank the run, advance the
// level, save and load the next scene. Menu_Rewarded plays a rewarded video first and grants more
// coins (kVideoRunCoinsTimes the run's in all) or a continue when it was watched to the end.
#pragma once

#include "ads/ads_handler.h"
#include "platform/ads/ad_service.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "run/level_handler.h"
#include "run/menu_navigation.h"

#include <string>
#include <vector>

namespace game {

class Menu_NextLevel : public Menu_ClickHandler {
public:
    eng::Handle<eng::GameObject> ClosePanel_1;
    bool b_Recovery = false;       // continue the failed run in place
    bool b_ExitToMainMenu = false; // the next scene opens on the main menu
    bool b_CoinsReward = false;    // a won run's coins are banked twice

    void OnClick() override;
};

class Menu_KickPower : public eng::Component {
public:
    // The banner with its label, colour tween and scale tween.
    eng::Handle<eng::GameObject> m_Results;
    // One banner per kick result, in the order of enumKickResult.
    std::vector<eng::Handle<eng::GameObject>> m_KickResult;

    // Clears the banner label and shows the current level's kick result.
    void ResetKickPower();
    void HideKickPower();

private:
    void SetKickPower(enumKickResult en_Kick);
};

class Menu_Rewarded : public Menu_ClickHandler, public eng::AdListener {
public:
    eng::Handle<eng::GameObject> ClosePanel_1;
    eng::Handle<eng::GameObject> HidePanel_1;
    bool b_RecoveryReward = false; // a watched video continues the failed run
    bool b_CoinsReward = false;    // a watched video banks the run's coins kVideoRunCoinsTimes times
    bool b_ExitToMainMenu = false;

    void OnClick() override { StartRewarded(); }
    void StartRewarded();

    void onAdsReady(const std::string& placement) override;
    void onAdsFinish(const std::string& placement, eng::ShowResult result) override;

    // A video this button started has not reported its end yet.
    bool waitingForVideo() const { return m_video.waiting(); }

private:
    void SetNextGameStep();

    RewardedVideoRequest m_video;
};

// The lead-on step both buttons share: a failed run is cleared; a won run advances the level (past
// the last quest to `wrapTo`), banks the run's coins `bankTimes` times and saves. Then the panel
// closes and the quest's level loads, opening on the main menu or the start-of-run HUD.
void leadOnFromResults(eng::Engine* engine, eng::GameObject* closePanel, bool exitToMainMenu, int wrapTo,
                       int bankTimes);

// A continue in place: the run goes back to flight and the next failure shows the restart panel.
void continueFailedRun();

} // namespace game
