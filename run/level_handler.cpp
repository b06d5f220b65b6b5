#include "run/level_handler.h"

#include "audio/sound_manager.h"
#include "camera/camera_effects.h"
#include "core/coins.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/rigidbody.h"
#include "ui/game_bar_manager.h"
#include "vehicle/ufo.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kEnginePitch = 0.8f;
constexpr float kWinSpeed = 0.1f;
constexpr double kResultsDelay = 1.4;
constexpr double kRecordResultsDelay = 0.3;
// Shares of the way from the start line to the ramp's top: a tap past the first is perfect, past
// the second good, before it early. The bot taps at random between the line and the ramp's foot.
constexpr float kPerfectFrom = 0.8f;
constexpr float kGoodFrom = 0.45f;

// The boosting speed (metres a second) at which the camera's view is widest.
constexpr float kWidenFullSpeed = 40.0f;

} // namespace

enumKickResult kickResultAt(float z, float fromZ, float topZ) {
    if (z > topZ)
        return enumKickResult::KICK_LATE;
    const float span = topZ - fromZ;
    const float share = span > 0.0f ? (z - fromZ) / span : 1.0f;
    if (share >= kPerfectFrom)
        return enumKickResult::KICK_PERFECT;
    return share >= kGoodFrom ? enumKickResult::KICK_GOOD : enumKickResult::KICK_EARLY;
}

int scoreFromDistance(float z) {
    // Floats at the ends of the range: 2^31 itself is out of range, -2^31 is exactly representable.
    if (!std::isfinite(z) || z >= 2147483648.0f || z < -2147483648.0f)
        return 0;
    return static_cast<int>(std::trunc(z));
}

void LevelHandler::onCreate() {
    instace = this;
}

void LevelHandler::onDestroy() {
    if (instace == this)
        instace = nullptr;
}

void LevelHandler::onStart() {
    if (GameParameter* state = GameParameter::instace) {
        state->s_LevelTitle = s_TitleKey;
        state->iUpdateHut = 1; // the HUD names the level
    }
    if (eng::Engine* e = engine())
        e->haptics().setActive(ProFile::str_ProFileData.OPTONS_iVibration != 0);
    if (!a_UfoEngine)
        a_UfoEngine = gameObject().getComponent<eng::AudioSource>();
    if (eng::AudioSource* sound = a_UfoEngine.get()) {
        if (GameParameter::instace)
            sound->setVolume(GameParameter::instace->fSoundVolume);
        sound->setPitch(kEnginePitch);
    }
}

void LevelHandler::onUpdate() {
    Ufo* ufo = m_Ufo.get();
    if (!ufo) {
        // A scene without a vehicle has no run for this machine to drive.
        if (en_LevelHandlerState != enumLevelHandlerState::LEVEL_IDLE && !m_reportedNoVehicle) {
            eng::log::warn("LevelHandler has no vehicle; the run is not driven");
            m_reportedNoVehicle = true;
        }
        m_pressSeen = false;
        return;
    }
    const float dt = scene().time().deltaTime();
    if (!b_WinScored)
        CheckLevelBest(*ufo);
    switch (en_LevelHandlerState) {
    case enumLevelHandlerState::LEVEL_IDLE:
        break;
    case enumLevelHandlerState::LEVEL_START:
        StartRun(*ufo);
        break;
    case enumLevelHandlerState::LEVEL_ACCELERATION:
        UpdateAcceleration(*ufo, dt);
        break;
    case enumLevelHandlerState::LEVEL_JUMP:
        UpdateJump(*ufo, dt);
        break;
    case enumLevelHandlerState::LEVEL_PLAY:
        UpdatePlay(*ufo, dt);
        break;
    case enumLevelHandlerState::LEVEL_WIN:
        // However the state was entered, the run has stopped and been scored by the time it finishes.
        Win(*ufo);
        Pulse(eng::HapticType::Success);
        en_LevelHandlerState = enumLevelHandlerState::LEVEL_FINISH;
        f_FinishDelayTime = scene().time().time() + kResultsDelay + (b_NewRecord ? kRecordResultsDelay : 0.0);
        break;
    case enumLevelHandlerState::LEVEL_FINISH:
        if (!b_ShowResults && f_FinishDelayTime < scene().time().time()) {
            ShowResults(false);
            ufo->Rest(); // nothing of the run moves under the results
        }
        if (GameBarManager::instance)
            GameBarManager::instance->HideNitro();
        break;
    case enumLevelHandlerState::LEVEL_CRASH:
        Pulse(eng::HapticType::Failure);
        en_LevelHandlerState = enumLevelHandlerState::LEVEL_LOSE;
        break;
    case enumLevelHandlerState::LEVEL_LOSE:
        if (!b_ShowResults)
            ShowResults(true);
        break;
    case enumLevelHandlerState::LEVEL_WAIT_RECOVERY:
        en_LevelHandlerState = enumLevelHandlerState::LEVEL_RECOVERY;
        break;
    case enumLevelHandlerState::LEVEL_RECOVERY:
        Pulse(eng::HapticType::Selection);
        en_LevelHandlerState = enumLevelHandlerState::LEVEL_PLAY;
        b_ShowResults = false;
        // The run goes on in the air, so it may earn again, and the run-up's hint that came back
        // with the run HUD has nothing to tell.
        if (GameParameter::instace)
            GameParameter::instace->b_RunCoinsFinal = false;
        if (GameBarManager::instance)
            GameBarManager::instance->SetRunHint(false);
        break;
    }
    m_pressSeen = false; // this frame step has seen it
}

void LevelHandler::StartRun(Ufo& ufo) {
    const structPlayerData& record = ProFile::str_PlayerData;
    en_LevelHandlerState = enumLevelHandlerState::LEVEL_ACCELERATION;
    ufo.StartAcceleration();
    const float jump = static_cast<float>(record.i_JumpLevel) / f_JumpForceDivision;
    v_JumpForce.y += jump;
    v_JumpForce.z += jump;
    f_IncrementAcceleration += static_cast<float>(record.i_AccelerationLevel) / f_AccelerationDivision;
    en_KickResult = enumKickResult::KICK_NONE; // until a tap says otherwise
    if (GameParameter* state = GameParameter::instace) {
        state->iScores = 0;
        state->b_RunCoinsFinal = false;
        state->b_NewLevelBest = false;
    }
    if (eng::AudioSource* sound = a_UfoEngine.get())
        sound->play();
    SetRecordLine();
    if (GameBarManager::instance)
        GameBarManager::instance->SetRunHint(true);
}

void LevelHandler::UpdateAcceleration(Ufo& ufo, float dt) {
    if (!b_Tap)
        b_NotTap = true;
    f_StartUfoAcceleration += dt * f_IncrementAcceleration;
    ufo.SetAcceleration(f_StartUfoAcceleration);
    if (eng::AudioSource* sound = a_UfoEngine.get())
        sound->setPitch(f_StartUfoAcceleration / 75.0f + kEnginePitch);
    // The not-held frame has to come before the press: a hold from before the run-up never jumps. A
    // press already let go again by this frame still counts.
    const bool pressed = b_Tap || m_pressSeen;
    if (ufo.b_StartPoint && b_NotTap && pressed && ufo.en_UfoState == enum_UfoState::UFO_ACCELERATION) {
        b_NotTap = false;
        en_KickResult = kickResultAt(ufo.transform().position().z, Ufo::kStartPointZ, f_RampTopZ);
        ufo.SetJump(v_JumpForce);
        en_LevelHandlerState = enumLevelHandlerState::LEVEL_JUMP;
        Continuous(0.35f, 0.35f, eng::HapticType::HeavyImpact);
        if (SoundManager::instance)
            SoundManager::instance->PlaySound(enumSoundType::UFO_JUMP);
    }
}

void LevelHandler::UpdateJump(Ufo& ufo, float dt) {
    // A release during the jump's half second counts for the boost: "tap, let go, press and hold"
    // boosts as soon as the boost may start, whenever in the jump the new press came.
    if (!b_Tap)
        b_NotTap = true;
    if (GameBarManager* bar = GameBarManager::instance) {
        // The hint has told how to jump; the gauge shows, dimmed until the boost may start.
        bar->SetRunHint(false);
        bar->SetBoostWaiting();
    }
    f_BoostEnableDelay -= dt;
    if (f_BoostEnableDelay >= 0.0f)
        return;
    en_LevelHandlerState = enumLevelHandlerState::LEVEL_PLAY;
    if (ufo.b_BoostDock)
        b_BoostEnable = true;
    if (GameBarManager::instance)
        GameBarManager::instance->SetBoost();
    const float difficulty =
        difficultyEffect(GameParameter::instace ? GameParameter::instace->iDifficulty : 1).boostScale;
    f_BoostTime = difficulty * (f_StartBoostTime + static_cast<float>(ProFile::str_PlayerData.i_BoostLevel) /
                                                       f_BoostLevelDivision);
    f_CurentBoostTime = f_BoostTime;
}

void LevelHandler::UpdatePlay(Ufo& ufo, float dt) {
    // While the boost is there and nothing is held, the hint line says to hold.
    if (GameBarManager* bar = GameBarManager::instance)
        bar->SetRunHint(!b_Tap && b_BoostEnable, true);
    if (!b_Tap) {
        b_NotTap = true;
        StopBoost(ufo);
    } else if (b_NotTap && b_BoostEnable) {
        eng::AudioSource* rocket = a_RocketBooster.get();
        if (rocket && !rocket->isPlaying())
            rocket->play();
        ufo.SetRelativeForce(v_BoostForce);
        ufo.SetBoosterFx(true);
        f_CurentBoostTime -= dt;
        if (f_CurentBoostTime < 0.0f) {
            f_CurentBoostTime = 0.0f;
            b_BoostEnable = false;
            ufo.BoosterUndock();
            ufo.ReleaseRagDol();
            ufo.SetRelativeForce(glm::vec3(0.0f));
            ufo.SetBoosterFx(false);
            if (rocket)
                rocket->pause();
        }
        // A stored boost level can make the run's boost time 0 or less; the gauge then reads empty.
        if (GameParameter::instace)
            GameParameter::instace->fBoost = f_BoostTime > 0.0f ? f_CurentBoostTime / f_BoostTime : 0.0f;
        f_HapticTime = std::min(f_HapticTime + dt * 0.1f, 0.35f);
        Continuous(f_HapticTime, 0.0f, eng::HapticType::MediumImpact);
    }

    // Without a driver body the run can only end at the finish.
    const eng::Rigidbody* driver = ufo.m_RegDolRigidbody.get();
    if (ufo.b_FreeRegDol && driver && glm::length(driver->velocity()) < kWinSpeed) {
        Win(ufo);
        ufo.RestRagDol(); // the run ends on the driver's rest: it lies still from now on
    }

    // The view widens with the speed while the boosters fire, and eases back once they stop.
    if (CameraEffects* camera = CameraEffects::instance) {
        const eng::Rigidbody* body = ufo.m_UfoRigidbody;
        camera->SetWiden(ufo.b_BoostDock && ufo.b_BoosterWork && body
                             ? glm::length(body->velocity()) / kWidenFullSpeed
                             : 0.0f);
    }

    if (ufo.b_Landing) {
        eng::AudioSource* sound = a_UfoEngine.get();
        if (sound && sound->isPlaying())
            sound->stop();
    }
}

void LevelHandler::StopBoost(Ufo& ufo) {
    f_HapticTime = 0.0f;
    ufo.SetRelativeForce(glm::vec3(0.0f));
    ufo.SetBoosterFx(false);
    eng::AudioSource* rocket = a_RocketBooster.get();
    if (rocket && rocket->isPlaying())
        rocket->pause();
}

void LevelHandler::Finish() {
    Ufo* ufo = m_Ufo.get();
    if (!ufo || b_WinScored)
        return;
    switch (en_LevelHandlerState) {
    case enumLevelHandlerState::LEVEL_ACCELERATION:
    case enumLevelHandlerState::LEVEL_JUMP:
    case enumLevelHandlerState::LEVEL_PLAY:
    case enumLevelHandlerState::LEVEL_WAIT_RECOVERY:
    case enumLevelHandlerState::LEVEL_RECOVERY:
        Win(*ufo);
        break;
    default:
        break; // no run under way: nothing to end
    }
}

void LevelHandler::Win(Ufo& ufo) {
    en_LevelHandlerState = enumLevelHandlerState::LEVEL_WIN;
    // A run can end in the middle of a boost (at the finish): nothing may push, burn or sound on
    // under the results.
    StopBoost(ufo);
    if (eng::AudioSource* sound = a_UfoEngine.get())
        sound->stop();
    if (eng::Engine* e = engine())
        e->haptics().stopAll();
    if (!b_WinScored)
        ScoreWin(ufo);
    // The run has ended: what falls or breaks from now on pays nothing, so the score and the coins
    // are known here and whatever still moves no longer matters to the run.
    if (GameParameter* state = GameParameter::instace)
        state->b_RunCoinsFinal = true;
}

void LevelHandler::ScoreWin(Ufo& ufo) {
    b_WinScored = true;
    const int score = scoreFromDistance(ufo.transform().position().z);
    GameParameter* state = GameParameter::instace;
    if (!state)
        return;
    state->iScores = score;
    // A run that ends behind the start line scores its distance but neither pays nor takes coins.
    const int pay = std::max(score, 0);
    state->PayRunCoins(pay, CoinSource::DISTANCE);
    if (ProFile::str_PlayerData.iTopScores < score) {
        if (GameBarManager::instance)
            GameBarManager::instance->SetNewRecords(score);
        state->PayRunCoins(pay, CoinSource::RECORD);
        b_NewRecord = true;
        if (SoundManager::instance)
            SoundManager::instance->PlayGameState(enumSoundType::UFO_RECORDS);
    }
}

void LevelHandler::ShowResults(bool failed) {
    b_ShowResults = true;
    if (GameParameter* state = GameParameter::instace) {
        state->bTaskFail = failed;
        // A won run raises this level's best as the results raise the overall one; it is praised
        // only past a flag the run could see (a first run here beats nothing).
        std::int32_t* best = levelBest(ProFile::str_PlayerData, i_LevelIndex);
        const bool raised = !failed && best && state->iScores > *best;
        state->b_NewLevelBest = raised && f_LevelBestZ > 0.0f;
        if (raised)
            *best = state->iScores;
        // What the panel shows is what leading on banks.
        state->b_RunCoinsFinal = true;
    }
    if (GameBarManager::instance)
        GameBarManager::instance->SetResultsPanel();
}

void LevelHandler::SetRecordLine() {
    const structPlayerData& record = ProFile::str_PlayerData;
    if (record.i_TotalLevelCount <= 3)
        if (eng::GameObject* help = m_StartHelp.get())
            help->setActive(true);
    if (record.iTopScores > 10) {
        if (eng::GameObject* line = m_RecordLine.get()) {
            line->transform().setPosition({0.0f, 1.0f, static_cast<float>(record.iTopScores) + 1.0f});
            line->setActive(true);
        }
    }
    b_LevelBestPassed = false;
    f_LevelBestZ = 0.0f;
    const std::int32_t* best = levelBest(ProFile::str_PlayerData, i_LevelIndex);
    eng::GameObject* flag = m_LevelBestFlag.get();
    if (flag)
        flag->setActive(best && *best > 10);
    if (flag && best && *best > 10) {
        // One metre on, as the record line: a run that reaches the flag scores above the best.
        f_LevelBestZ = static_cast<float>(*best) + 1.0f;
        const glm::vec3 at = flag->transform().position();
        flag->transform().setPosition({at.x, at.y, f_LevelBestZ});
    }
}

void LevelHandler::CheckLevelBest(const Ufo& ufo) {
    if (b_LevelBestPassed || f_LevelBestZ <= 0.0f || ufo.transform().position().z < f_LevelBestZ)
        return;
    b_LevelBestPassed = true;
    const GameParameter* state = GameParameter::instace;
    if (eng::ParticleSystem* burst = m_LevelBestBurst.get(); burst && !(state && state->b_ReduceMotion)) {
        // Ahead of what the camera follows (the car, or the driver once thrown), half a second on:
        // the flag itself is behind the camera by now, or far behind the car the score measures.
        const eng::Rigidbody* watched =
            ufo.b_FreeRegDol && ufo.m_RegDolRigidbody ? ufo.m_RegDolRigidbody.get() : ufo.m_UfoRigidbody;
        const glm::vec3 at = watched ? watched->position() : ufo.transform().position();
        const float speed = watched ? glm::length(watched->velocity()) : 0.0f;
        burst->transform().setPosition({at.x, at.y + 3.0f, at.z + std::clamp(0.5f * speed, 6.0f, 20.0f)});
        burst->emit(static_cast<int>(burst->settings().maxParticles));
    }
    if (SoundManager::instance)
        SoundManager::instance->PlaySfxSound(enumSoundType::GAME_MISION_COMPLITE);
    Pulse(eng::HapticType::Success);
}

void LevelHandler::SetNewCar(int iSelectCar) {
    if (m_OnNewCar && en_LevelHandlerState == enumLevelHandlerState::LEVEL_IDLE)
        m_OnNewCar(iSelectCar);
}

void LevelHandler::BallRelease(bool b_Sound) {
    (void)b_Sound;
    Pulse(eng::HapticType::LightImpact);
}

void LevelHandler::Pulse(eng::HapticType kind) {
    if (eng::Engine* e = engine())
        e->haptics().haptic(kind, false, true, this);
}

void LevelHandler::Continuous(float intensity, float sharpness, eng::HapticType fallback) {
    if (eng::Engine* e = engine())
        e->haptics().continuousHaptic(intensity, sharpness, 0.5f, fallback, this, false);
}

void LevelHandler::ChangeSoundVolume() {
    if (!GameParameter::instace)
        return;
    const float volume = GameParameter::instace->fSoundVolume;
    if (eng::AudioSource* engineSound = a_UfoEngine.get())
        engineSound->setVolume(volume);
    if (eng::AudioSource* rocket = a_RocketBooster.get())
        rocket->setVolume(volume);
}

} // namespace game
