// "GameMenu", provisional: until the level scenes arrive it shows the main menu over a plain
// backdrop (ground, a run-up track, sky) and carries a LevelHandler, so Play leads to the run HUD.
// Two scene-local stand-ins, to be replaced by the level scenes: one does what a level's set-up does
// on entry (help or main menu), the other plays a very small run (hold to speed up, tap past the start
// line to jump, hold to boost) and ends it with the results panels.
#include "content/game_bar.h"
#include "content/primitives.h"
#include "content/scenes.h"

#include "audio/level_music.h"
#include "audio/sound_bank.h"
#include "core/game_parameter.h"
#include "core/level_handler.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "ui/game_bar_manager.h"

#include <cmath>

namespace content {

namespace {

using game::enumLevelHandlerState;

// Stand-in for the level set-up: what a level scene does on entry.
class StandInLevelEntry : public eng::Component {
public:
    void onStart() override {
        game::GameParameter* parameters = game::GameParameter::instace;
        game::GameBarManager* bar = game::GameBarManager::instance;
        if (!parameters || !bar)
            return;
        // The pass-through step that the menu scene takes on the way to a level.
        if (parameters->en_MainMenuState == game::enumMainMenuState::GAME_START)
            parameters->en_MainMenuState = game::enumMainMenuState::GAME_START_MENU;
        parameters->iScores = 0;
        parameters->iUpdateHut = 1;
        bar->HideNitro(); // a run left through the pause may have had its gauge up
        if (game::ProFile::str_PlayerData.i_TotalLevelCount < 2) {
            bar->SetHelp();
            bar->ScreenFadeOut();
        } else {
            bar->SetMainMenu();
        }
    }
};

// Stand-in for the run until the level scenes and the vehicle arrive: a point that speeds up along
// the track, with the real inputs, gauge, pop-ups and results. Not the game's run rules.
class StandInRun : public eng::Component {
public:
    eng::Handle<game::LevelHandler> m_Level;
    eng::Handle<eng::GameObject> m_Camera;
    eng::Handle<eng::GameObject> m_Car;

    void onUpdate() override {
        game::LevelHandler* level = m_Level.get();
        game::GameParameter* parameters = game::GameParameter::instace;
        game::GameBarManager* bar = game::GameBarManager::instance;
        if (!level || !parameters || !bar)
            return;
        const float dt = scene().time().deltaTime();
        switch (level->en_LevelHandlerState) {
        case enumLevelHandlerState::LEVEL_START:
            m_distance = 0.0f;
            m_speed = 4.0f;
            m_height = 0.0f;
            m_idle = 0.0f;
            parameters->iScores = 0;
            parameters->iCurentCoins = 0;
            parameters->iUpdateHut = 1;
            level->en_LevelHandlerState = enumLevelHandlerState::LEVEL_ACCELERATION;
            break;
        case enumLevelHandlerState::LEVEL_ACCELERATION:
            if (!level->b_Tap)
                level->b_NotTap = true;
            m_speed += (level->b_Tap ? 9.0f : 5.0f) * dt;
            m_distance += m_speed * dt;
            if (level->b_Tap && level->b_NotTap && m_distance > kStartLine) {
                level->b_NotTap = false;
                level->en_LevelHandlerState = enumLevelHandlerState::LEVEL_JUMP;
            }
            break;
        case enumLevelHandlerState::LEVEL_JUMP:
            fly(dt);
            level->f_BoostEnableDelay -= dt;
            if (level->f_BoostEnableDelay < 0.0f) {
                level->en_LevelHandlerState = enumLevelHandlerState::LEVEL_PLAY;
                level->b_BoostEnable = true;
                level->f_CurentBoostTime = kBoostTime;
                parameters->fBoost = 1.0f;
                bar->SetBoost();
            }
            break;
        case enumLevelHandlerState::LEVEL_PLAY:
            play(*level, *parameters, *bar, dt);
            break;
        case enumLevelHandlerState::LEVEL_FINISH:
            bar->HideNitro();
            if (!level->b_ShowResults && m_finishAt < scene().time().time()) {
                level->b_ShowResults = true;
                parameters->bTaskFail = false;
                bar->SetResultsPanel();
            }
            break;
        case enumLevelHandlerState::LEVEL_LOSE:
            bar->HideNitro();
            if (!level->b_ShowResults) {
                level->b_ShowResults = true;
                parameters->bTaskFail = true;
                bar->SetResultsPanel();
            }
            break;
        case enumLevelHandlerState::LEVEL_WAIT_RECOVERY:
            level->en_LevelHandlerState = enumLevelHandlerState::LEVEL_PLAY;
            level->b_ShowResults = false;
            level->b_BoostEnable = true;
            level->f_CurentBoostTime = kBoostTime * 0.5f;
            m_idle = 0.0f;
            m_speed = std::max(m_speed, 12.0f);
            bar->SetBoost();
            break;
        default:
            break;
        }
        place();
    }

private:
    static constexpr float kStartLine = 14.0f;
    static constexpr float kBoostTime = 1.6f;

    void fly(float dt) {
        m_distance += m_speed * dt;
        m_height = std::min(m_height + 6.0f * dt, 4.0f);
    }

    void play(game::LevelHandler& level, game::GameParameter& parameters, game::GameBarManager& bar,
              float dt) {
        fly(dt);
        if (!level.b_Tap) {
            level.b_NotTap = true;
        } else if (level.b_NotTap && level.b_BoostEnable) {
            m_idle = 0.0f;
            m_speed += 22.0f * dt;
            m_coinClock += dt;
            if (m_coinClock > 0.3f) {
                m_coinClock = 0.0f;
                const int coins = engine() ? engine()->random().range(1, 4) * 25 : 25;
                parameters.iCurentCoins += coins;
                parameters.iUpdateHut = 1;
                bar.SetPopUpNumber(coins);
            }
            level.f_CurentBoostTime -= dt;
            if (level.f_CurentBoostTime < 0.0f) {
                level.f_CurentBoostTime = 0.0f;
                level.b_BoostEnable = false;
                m_landing = true;
            }
            parameters.fBoost = level.f_CurentBoostTime / kBoostTime;
        }
        if (level.b_BoostEnable && !m_landing) {
            // A flight without any boost counts as a crash, so the failure panels can be seen.
            m_idle += dt;
            if (m_idle > 3.0f) {
                level.en_LevelHandlerState = enumLevelHandlerState::LEVEL_LOSE;
                return;
            }
        }
        if (m_landing || !level.b_BoostEnable) {
            m_speed = std::max(0.0f, m_speed - 18.0f * dt);
            m_height = std::max(0.0f, m_height - 8.0f * dt);
            if (m_speed <= 0.0f)
                win(level, parameters, bar);
        }
    }

    void win(game::LevelHandler& level, game::GameParameter& parameters, game::GameBarManager& bar) {
        m_landing = false;
        const int score = static_cast<int>(m_distance);
        parameters.iScores = score;
        parameters.iCurentCoins += score;
        double delay = 1.4;
        if (game::ProFile::str_PlayerData.iTopScores < score) {
            bar.SetNewRecords(score);
            parameters.iCurentCoins += score;
            delay = 1.7;
        }
        parameters.iUpdateHut = 1;
        m_finishAt = scene().time().time() + delay;
        level.en_LevelHandlerState = enumLevelHandlerState::LEVEL_FINISH;
    }

    void place() {
        if (eng::GameObject* car = m_Car.get())
            car->transform().setLocalPosition({0.0f, 0.6f + m_height, m_distance});
        if (eng::GameObject* camera = m_Camera.get())
            camera->transform().setLocalPosition({0.0f, 4.0f + m_height * 0.6f, m_distance - 12.0f});
    }

    float m_distance = 0.0f;
    float m_speed = 0.0f;
    float m_height = 0.0f;
    float m_idle = 0.0f;
    float m_coinClock = 0.0f;
    bool m_landing = false;
    double m_finishAt = 0.0;
};

// A primitive stretched to `scale`.
eng::MeshRenderer& block(eng::Scene& scene, const char* name, eng::PrimitiveType type, glm::vec3 at,
                         glm::vec3 scale, glm::vec4 color) {
    eng::MeshRenderer& r = primitive(scene, name, type, at, color);
    r.transform().setLocalScale(scale);
    return r;
}

void buildGameMenu(eng::Scene& scene) {
    eng::GameObject& cameraObject = scene.createObject("Main Camera");
    cameraObject.transform().setLocalPosition({0.0f, 4.0f, -12.0f});
    cameraObject.transform().setLocalEulerAngles({10.0f, 0.0f, 0.0f});
    cameraObject.addComponent<eng::Camera>().fogDensity = 0.004f;
    eng::GameObject& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({42.0f, -35.0f, 0.0f});
    sun.addComponent<eng::Light>();

    block(scene, "Ground", eng::PrimitiveType::Plane, {0.0f, 0.0f, 300.0f}, {200.0f, 1.0f, 70.0f},
          {0.36f, 0.56f, 0.27f, 1.0f})
        .castShadows = false;
    block(scene, "Track", eng::PrimitiveType::Box, {0.0f, 0.02f, 300.0f}, {6.0f, 0.04f, 640.0f},
          {0.42f, 0.42f, 0.46f, 1.0f})
        .castShadows = false;
    block(scene, "StartLine", eng::PrimitiveType::Box, {0.0f, 0.05f, 14.0f}, {6.0f, 0.04f, 0.6f},
          {0.96f, 0.96f, 0.96f, 1.0f});
    eng::MeshRenderer& car = block(scene, "Car", eng::PrimitiveType::Box, {0.0f, 0.6f, 0.0f},
                                   {1.6f, 0.8f, 2.6f}, {0.95f, 0.35f, 0.20f, 1.0f});

    buildGameBar(scene);

    eng::GameObject& levelObject = scene.createObject("LevelHandler");
    auto& level = levelObject.addComponent<game::LevelHandler>();
    auto& run = levelObject.addComponent<StandInRun>();
    run.m_Level = &level;
    run.m_Camera = &cameraObject;
    run.m_Car = &car.gameObject();
    levelObject.addComponent<StandInLevelEntry>();

    if (eng::Engine* engine = scene.engine()) {
        auto& music = scene.createObject("LevelMusic").addComponent<game::LevelMusic>();
        music.MusicClip = game::musicClipTable(engine->audio().clips());
        music.b_ForceMainTheme = true;
    }
}

} // namespace

void registerGameMenuScene(eng::SceneManager& scenes) {
    scenes.registerScene(kMenuScene, buildGameMenu);
}

} // namespace content
