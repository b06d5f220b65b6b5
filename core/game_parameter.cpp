#include "core/game_parameter.h"

#include "core/coins.h"
#include "core/option_defs.h"
#include "core/persistent_singleton.h"
#include "persistence/profile.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/localisation.h"

#include <algorithm>

namespace game {

const char* gameVersion() {
    return BOOSTRUN_VERSION;
}

DifficultyEffect difficultyEffect(int difficulty) {
    switch (difficulty) {
    case 0:
        return {1.5f, 3, 4}; // a longer boost, three quarters of the coins
    case 2:
        return {2.0f / 3.0f, 3, 2}; // a third shorter, half again as many coins
    default:
        return {1.0f, 1, 1};
    }
}

void GameParameter::onCreate() {
    // A reloaded scene brings its copy again; the first instance keeps the state.
    if (!startPersistentSingleton(*this, b_Created))
        return;
    instace = this;

    i_TotalLevelCount = 0;
    bTaskFail = false;
    bTaskComplite = false;
    Reset();

    if (eng::Engine* e = engine()) {
        if (const char* code = languageCode(en_Language))
            e->localisation().setLanguage(code);
        resolutions = e->render().resolutions;
        e->render().antiAliasing = ProFile::str_ProFileData.OPTONS_iAntiAliasing;
    }
    // Read after Reset, which loads the record this comes from.
    iDifficulty = ProFile::str_PlayerData.iDifficult;
}

void GameParameter::onDestroy() {
    // A duplicate from a reloaded scene is destroyed too, and must not clear the pointer to the
    // surviving instance.
    if (instace == this)
        instace = nullptr;
}

void GameParameter::Reset() {
    ProFile::LoadCurentPlayer();
    if (bResetProFile)
        ProFile::ResetProFile(); // the working copy keeps the record as it was before the reset
    SetLevelParametr();
    pause = false;
    isPlaying = false;
}

void GameParameter::SetLevelParametr() {
    ChangeSoundVolume();
    structPlayerData& record = ProFile::str_PlayerData;
    iLifePoint = record.iCurentLife;
    i_TotalLevelCount = record.i_TotalLevelCount;
    i_CurentLevel = record.i_CurentLevel;
    i_CurentSubLevel = record.i_CurentSubLevel;

    // The options' toggles, as the record keeps them.
    for (const OptionDef& def : kOptionDefs)
        if (def.liveFlag && def.recordField)
            this->*def.liveFlag = record.*def.recordField != 0;
    // Help switches itself off once all nine one-time tips have been seen.
    if (record.iShowHelp != 0) {
        const int tipsSeen[] = {record.iShowHelpful_01, record.iShowHelpful_02, record.iShowHelpful_03,
                                record.iShowHelpful_04, record.iShowHelpful_05, record.iShowHelpful_06,
                                record.iShowHelpful_07, record.iShowHelpful_08, record.iShowHelpful_09};
        int seen = 0;
        for (int flag : tipsSeen)
            seen += flag == 1 ? 1 : 0;
        if (seen == 9) {
            record.iShowHelp = 0;
            isHelpful = false;
        }
    }

    bTaskFail = false;
    bTaskComplite = false;
    iScores = 0;
    iUpdateHut = 1;
}

void GameParameter::ChangeSoundVolume() {
    fSoundVolume = static_cast<float>(ProFile::str_ProFileData.OPTONS_dSoundVol);
    fMusicVolume = static_cast<float>(ProFile::str_ProFileData.OPTONS_dMusicVol);
}

void GameParameter::ResetLevelStatistic() {
    str_LevelStatistic::fStartTime = static_cast<float>(scene().time().time());
    str_LevelStatistic::fSpendTime = 0.0f;
}

std::optional<int> GameParameter::PayRunCoins(std::int64_t amount, CoinSource source) {
    if (b_RunCoinsFinal)
        return std::nullopt;
    const DifficultyEffect effect = difficultyEffect(iDifficulty);
    // Held well inside 64 bits before scaling; the sum is held to 32 bits below anyway.
    const std::int64_t held =
        std::clamp<std::int64_t>(amount, -(std::int64_t{1} << 40), std::int64_t{1} << 40);
    const std::int64_t scaled = held * effect.coinsNumerator + m_coinRemainder;
    const std::int64_t paid = scaled / effect.coinsDenominator;
    m_coinRemainder = scaled % effect.coinsDenominator;
    // What the sum really gained (less, when it is held at the end of the range) goes to the source.
    const int before = iCurentCoins;
    iCurentCoins = addCoinsSaturating(iCurentCoins, paid);
    const std::int64_t gained = std::int64_t{iCurentCoins} - before;
    int& bySource = i_RunCoinsBy[static_cast<std::size_t>(source)];
    bySource = addCoinsSaturating(bySource, gained);
    return addCoinsSaturating(0, gained);
}

void GameParameter::ClearRunCoins() {
    iCurentCoins = 0;
    i_RunCoinsBy = {};
    m_coinRemainder = 0;
}

void GameParameter::LoadProgress(int iCurentPlayer) {
    const auto slots = static_cast<int>(ProFile::str_ProFileData.strPlayerData.size());
    if (iCurentPlayer < 0 || iCurentPlayer >= slots) {
        // Storing it would make every later slot copy fail, so progress would never be saved again.
        eng::log::warn("player slot {} does not exist (slots 0..{}); staying in slot {}", iCurentPlayer,
                       slots - 1, ProFile::str_ProFileData.iCurentPlayer);
        return;
    }
    // The slot is chosen before loading, since the loader takes no argument. The previous player's
    // record is not saved first, and the fields set by SetLevelParametr keep their values until it
    // runs again.
    ProFile::str_ProFileData.iCurentPlayer = iCurentPlayer;
    ProFile::LoadCurentPlayer();
    ProFile::SaveProFile();
}

void GameParameter::SaveProgress() {
    saveProgress();
}

void saveProgress() {
    // The record goes into its slot first, so that the profile written next includes it.
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
}

} // namespace game
