// The scene-persistent global state: working copies of the player's progress, the current run's
// score and coins, volumes, the next scene's name and the flags the menus and the run share.
#pragma once

#include "core/game_enums.h"
#include "platform/engine/engine.h"
#include "platform/render/screen.h"
#include "platform/scene/component.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

// Start time of the current run.
struct str_LevelStatistic {
    static inline float fSpendTime = 0.0f;
    static inline float fStartTime = 0.0f;
};

// The game's version, the project's own (what --version prints too).
const char* gameVersion();

// Where a run's coins come from; the results panel lists them in this order.
enum class CoinSource : std::int32_t { DISTANCE = 0, RECORD = 1, WALLS = 2, PICKUPS = 3 };
inline constexpr std::size_t kCoinSourceCount = 4;

// What the difficulty (0 easy, 1 normal, 2 hard) does to a run: the boost lasts `boostScale` times as
// long and every payment is `coinsNumerator / coinsDenominator` of its amount.
struct DifficultyEffect {
    float boostScale;
    int coinsNumerator;
    int coinsDenominator;
};
// A stored difficulty out of range plays as normal.
DifficultyEffect difficultyEffect(int difficulty);

class GameParameter : public eng::Component {
public:
    static inline GameParameter* instace = nullptr;

    std::string s_Version = gameVersion();
    bool bResetProFile = false;
    bool bLoadCurentLevel = false;
    int i_TotalLevelCount = 0;
    int i_CurentLevel = 0;
    int i_CurentSubLevel = 0;
    std::string s_NextLevel;
    bool bDemoMode = false;
    float fBoost = 1.0f;
    bool pause = false;
    bool isPlaying = false;
    bool isHelpful = false;
    bool bReadyToPlay = true;
    bool bTaskFail = false;
    bool bTaskComplite = false;
    bool bGameComplite = false;
    int iLifePoint = 0;
    int iScores = 0;
    int iCurentCoins = 0;
    // Set once the run has ended (the driver at rest, the finish, a crash): the run's coins are what
    // the results will show and leading on banks, so nothing may pay into them any more. Cleared
    // when a run starts or continues, and when its coins are banked or dropped.
    bool b_RunCoinsFinal = false;
    // The run's coins by source, as they were paid: they sum to iCurentCoins.
    std::array<int, kCoinSourceCount> i_RunCoinsBy{};
    // The run's distance beat the best kept for its level, whose flag stood beside the track; set as
    // its results show, cleared as a run starts.
    bool b_NewLevelBest = false;
    // The string key of the current level's title; empty outside a level.
    std::string s_LevelTitle;
    int iDifficulty = 1;
    enumMainMenuState en_MainMenuState = enumMainMenuState::GAME_START;
    int iVideoRewardsCounter = 6;
    int iVideoRewardsStep = 3;
    int iUpdateHut = 0;
    std::vector<eng::Resolution> resolutions;
    float fSoundVolume = 0.0f;
    float fMusicVolume = 0.0f;
    bool b_UseTimeLimit = false;
    float fTimePlayLimit = 0.0f;
    static inline bool b_Created = false;
    enum_Language en_Language = enum_Language::LANGUAGE_EN;
    // Told the code of a language the player chooses, so the app can keep it in the settings file.
    std::function<void(const std::string&)> languageChosen;
    // Calms the game down: no camera shake, no hit-stop, no widening view, no flying coins or confetti,
    // no counting numbers. Kept in the settings file; the app sets it at the start.
    bool b_ReduceMotion = false;
    // Told a settings-file toggle's key and its new value ("true" or "false"), so the app keeps it.
    std::function<void(const char* key, const std::string& value)> settingChosen;
    bool b_UseChetCode = false;
    bool bSoundWoodCrack = false;
    bool bSoundStoneCrack = false;
    bool bSoundWoodDestroy = false;
    bool bSoundStoneDestroy = false;
    bool bSoundLootCristall = false;

    void onCreate() override;
    void onDestroy() override;

    void Reset();
    void SetLevelParametr();
    void ChangeSoundVolume();
    void Pause(bool isPause) { pause = isPause; }
    void Resume() { pause = false; }
    void ResetLevelStatistic();
    // Pays `amount`, scaled by the difficulty, into the run's coins (held to the 32-bit range) under
    // `source`, unless they are final; what the run's coins gained, or nothing when they are final.
    // The scaling carries its remainder from one payment to the next, so many small payments come
    // to the same as one large one.
    std::optional<int> PayRunCoins(std::int64_t amount, CoinSource source);
    // Empties the run's coins and their sources.
    void ClearRunCoins();
    void LoadProgress(int iCurentPlayer);
    void SaveProgress();

private:
    std::int64_t m_coinRemainder = 0; // of the difficulty's division, carried to the next payment
};

// Writes the current player's record and the profile; what every button that changes progress calls,
// with or without the global state in the scene.
void saveProgress();

} // namespace game
