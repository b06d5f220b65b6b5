// The run of one level: waits for Play, pushes the vehicle along the run-up, turns a fresh press at
// the start point into a jump, fires the boosters while the hold and the boost time last, and hands
// the result to the panels. One per level scene; the menus reach it through `instace`. A scene
// without a vehicle (a menu backdrop) has no run, and the machine waits there.
#pragma once

#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/haptics/haptics.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace game {

class Ufo;

enum class enumLevelHandlerState : std::int32_t {
    LEVEL_IDLE = 0,
    LEVEL_START = 1,
    LEVEL_ACCELERATION = 2,
    LEVEL_JUMP = 3,
    LEVEL_PLAY = 4,
    LEVEL_WIN = 5,
    LEVEL_FINISH = 6,
    LEVEL_CRASH = 7,
    LEVEL_LOSE = 8,
    LEVEL_WAIT_RECOVERY = 9,
    LEVEL_RECOVERY = 10,
};

// The launch's rating the results panel shows, from where the jump tap came.
enum class enumKickResult : std::int32_t {
    KICK_PERFECT = 0, // in the last stretch before the ramp's top
    KICK_GOOD = 1,
    KICK_EARLY = 2,
    KICK_LATE = 3, // past the ramp's top
    KICK_NONE = 4, // no tap: the ramp's lip or a spring board threw the car
};
inline constexpr int kKickResultCount = 5;

// The rating of a jump tapped at `z`, between the start line `fromZ` and the ramp's top `topZ`.
enumKickResult kickResultAt(float z, float fromZ, float topZ);

// The score of a run: the vehicle's z truncated toward zero (-3.5 gives -3). A z that is not a number
// or lies outside the 32-bit range gives 0.
int scoreFromDistance(float z);

class LevelHandler : public eng::Component {
public:
    // The instance of the current level scene; cleared when it is destroyed.
    static inline LevelHandler* instace = nullptr;

    enumLevelHandlerState en_LevelHandlerState = enumLevelHandlerState::LEVEL_IDLE;
    eng::Handle<Ufo> m_Ufo;
    bool b_Tap = false;
    bool b_NotTap = false;
    enumKickResult en_KickResult = enumKickResult::KICK_NONE;
    // The top of the ramp the run-up leads to: a jump rates against it (the level sets it).
    float f_RampTopZ = 2.0f;
    // The string key of the level's name, handed to the HUD when the level starts.
    std::string s_TitleKey;
    float f_StartUfoAcceleration = 10.0f;
    float f_IncrementAcceleration = 5.0f;
    float f_AccelerationDivision = 25.0f;
    glm::vec3 v_JumpForce{0.0f};
    float f_JumpForceDivision = 100.0f;
    glm::vec3 v_BoostForce{0.0f};
    bool b_BoostEnable = false;
    float f_StartBoostTime = 1.0f;
    float f_BoostLevelDivision = 30.0f;
    float f_CurentBoostTime = 0.0f;
    float f_BoostEnableDelay = 0.5f;
    bool b_ShowResults = false;
    float f_HapticTime = 0.0f;
    eng::Handle<eng::AudioSource> a_UfoEngine;
    eng::Handle<eng::AudioSource> a_RocketBooster;
    eng::Handle<eng::GameObject> m_StartHelp;
    eng::Handle<eng::GameObject> m_RecordLine;
    // This level's place in the level list, under which its best distance is kept (-1: none), the
    // flag beside the track at that best, and the burst thrown up ahead of the car as it passes it.
    int i_LevelIndex = -1;
    eng::Handle<eng::GameObject> m_LevelBestFlag;
    eng::Handle<eng::ParticleSystem> m_LevelBestBurst;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    // Inverts b_Tap: the acceleration control calls it on press and again on release, so the flag
    // reads true while the screen is held. A press is remembered until the next frame step, so a tap
    // pressed and let go between two frames still jumps.
    void SetTap() {
        b_Tap = !b_Tap;
        if (b_Tap)
            m_pressSeen = true;
    }
    // The engine and rocket sounds follow the effect volume.
    void ChangeSoundVolume();
    // Shows the start help for the first runs, lays the record line across the track at the best
    // score and stands the flag beside it at this level's best; each only for a best above 10.
    void SetRecordLine();
    // A vehicle selected in the market: the level's builder repaints the waiting car through
    // m_OnNewCar, so the next run drives it. Ignored once a run has started.
    void SetNewCar(int iSelectCar);
    std::function<void(int)> m_OnNewCar;
    // A light haptic pulse; the argument is not used.
    void BallRelease(bool b_Sound);
    // The finish trigger was reached: a live run ends there as a win and is scored like one that
    // comes to rest; once a win is scored, or outside a run, it changes nothing.
    void Finish();
    void BallCreate() {}
    void NitroRelease() {}
    void DestoryBall() {}

    // The boost time of this run, for gauges and tests.
    float boostTime() const { return f_BoostTime; }
    bool newRecord() const { return b_NewRecord; }
    bool levelBestPassed() const { return b_LevelBestPassed; }
    bool winScored() const { return b_WinScored; }
    double finishDelayTime() const { return f_FinishDelayTime; }

private:
    void StartRun(Ufo& ufo);
    void UpdateAcceleration(Ufo& ufo, float dt);
    void UpdateJump(Ufo& ufo, float dt);
    void UpdatePlay(Ufo& ufo, float dt);
    void StopBoost(Ufo& ufo);
    // The one way into LEVEL_WIN: everything the run drives stops and, once, the run is scored.
    void Win(Ufo& ufo);
    void ScoreWin(Ufo& ufo);
    void ShowResults(bool failed);
    // Once a run, as the car goes past this level's best flag: the burst and the chime.
    void CheckLevelBest(const Ufo& ufo);
    void Pulse(eng::HapticType kind);
    void Continuous(float intensity, float sharpness, eng::HapticType fallback);

    bool m_reportedNoVehicle = false;
    bool m_pressSeen = false; // a press since the last frame step
    bool b_LevelBestPassed = false;
    float f_LevelBestZ = 0.0f; // where the flag stands; 0 with no flag this run

    float f_BoostTime = 3.0f;
    double f_FinishDelayTime = 0.0; // game clock
    bool b_NewRecord = false;
    bool b_WinScored = false;
};

} // namespace game
