#include "content/level_scene.h"

#include "content/crowd_prefab.h"
#include "content/game_bar.h"
#include "content/land_scape_prefabs.h"
#include "content/obstacle_prefabs.h"
#include "content/pickup_prefabs.h"
#include "content/primitives.h"
#include "content/track.h"
#include "content/vehicle_prefab.h"
#include "platform/audio/audio.h"

#include "audio/sound_bank.h"
#include "audio/sound_manager.h"
#include "persistence/profile.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_look.h"
#include "run/level_handler.h"
#include "run/level_settings.h"
#include "run/level_triggers.h"
#include "run/quest_handler.h"
#include "vehicle/ufo.h"
#include "world/debris_cleaner.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace content {
namespace {

// Wide enough that a run drifting off the lane still lands on ground.
constexpr float kGroundWidth = 200.0f;
// Ground past the end of the track.
constexpr float kRunOut = 400.0f;
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDark{0.12f, 0.12f, 0.14f, 1.0f};

eng::MeshRenderer& box(eng::Scene& scene, const char* name, const glm::vec3& at, const glm::vec3& size,
                       const glm::vec4& color, eng::Transform* parent = nullptr) {
    eng::MeshRenderer& m = primitive(scene, name, eng::PrimitiveType::Box, at, color, parent);
    m.transform().setLocalScale(size);
    return m;
}

eng::BoxCollider& triggerVolume(eng::GameObject& o, const glm::vec3& size, const glm::vec3& center) {
    auto& volume = o.addComponent<eng::BoxCollider>();
    volume.setSize(size);
    volume.setCenter(center);
    volume.setTrigger(true);
    return volume;
}

void buildSky(eng::Camera& camera, const glm::vec3& sky) {
    camera.sky.horizon = glm::mix(sky, glm::vec3(1.0f), 0.35f);
    camera.sky.zenith = sky * 0.7f;
    camera.sky.below = sky * 0.8f;
}

// A kicker that throws the vehicle up when it drives onto it during the run-up (its trigger turns
// the run into flight; the slope gives the lift).
eng::GameObject& buildSpringBoard(eng::Scene& scene, const LevelSpringBoard& board) {
    constexpr float kSlope = 4.0f, kAngle = 18.0f, kWidth = 3.0f;
    const RampParts kicker = buildRamp(scene, board.z - 0.5f * kSlope, kSlope, kAngle, kWidth);
    kicker.ramp->transform().setPosition(kicker.ramp->transform().position() +
                                         glm::vec3(board.x, 0.0f, 0.0f));
    kicker.ramp->getComponent<eng::MeshRenderer>()->material.color = {0.98f, 0.80f, 0.12f, 1.0f};
    eng::GameObject& root = scene.createObject("SpringBoard");
    root.transform().setLocalPosition({board.x, 0.0f, board.z});
    triggerVolume(root, {kWidth, 2.0f, kSlope}, {0.0f, 1.0f, 0.0f});
    root.addComponent<game::SpringBoardTrigger>();
    return root;
}

// Just past the top of a ramp: a car that gets there still in its run-up (no tap) is launched from
// the ramp as a spring board launches it, without the jump. Otherwise the run-up force would keep
// growing and drive it along the ground all the way to the finish.
void buildRampLip(eng::Scene& scene, const RampParts& ramp) {
    constexpr float kDepth = 2.0f, kAbove = 6.0f;
    eng::GameObject& lip = scene.createObject("RampLip");
    // Its near side half a car past the top, so the whole ramp stays the player's to jump from.
    lip.transform().setLocalPosition({0.0f, 0.0f, ramp.topZ + 1.5f + 0.5f * kDepth});
    const float height = ramp.topY + kAbove;
    triggerVolume(lip, {kGroundWidth, height, kDepth}, {0.0f, 0.5f * height, 0.0f});
    lip.addComponent<game::SpringBoardTrigger>();
}

// The finish: a chequered gate and a volume across the whole width, high enough for a flight.
eng::GameObject& buildFinish(eng::Scene& scene, float z) {
    eng::GameObject& root = scene.createObject("Finish");
    root.transform().setLocalPosition({0.0f, 0.0f, z});
    for (int i = 0; i < 12; ++i)
        box(scene, "Check", {-5.5f + static_cast<float>(i), 0.015f, 0.0f}, {1.0f, 0.02f, 1.0f},
            i % 2 ? kWhite : kDark, &root.transform())
            .castShadows = false;
    for (float side : {-1.0f, 1.0f})
        box(scene, "FinishPost", {6.5f * side, 4.0f, 0.0f}, {0.4f, 8.0f, 0.4f}, kDark, &root.transform());
    for (int i = 0; i < 14; ++i)
        box(scene, "FinishBanner", {-6.5f + static_cast<float>(i), 8.2f, 0.0f}, {1.0f, 0.8f, 0.2f},
            i % 2 ? kWhite : kDark, &root.transform());
    triggerVolume(root, {kGroundWidth, 80.0f, 2.0f}, {0.0f, 40.0f, 0.0f});
    root.addComponent<game::NextLevel>();
    return root;
}

// The marker of the best score, a ribbon across the track on two poles. Its origin floats 1 m up,
// where the run places it.
eng::GameObject& buildRecordLine(eng::Scene& scene) {
    eng::GameObject& root = scene.createObject("RecordLine");
    root.transform().setLocalPosition({0.0f, 1.0f, -1000.0f}); // out of sight until placed
    constexpr glm::vec4 kRecord{1.0f, 0.35f, 0.55f, 1.0f};
    box(scene, "Ribbon", {0.0f, -0.98f, 0.0f}, {14.0f, 0.03f, 0.5f}, kRecord, &root.transform()).castShadows =
        false;
    for (float side : {-1.0f, 1.0f}) {
        box(scene, "Pole", {7.0f * side, 1.0f, 0.0f}, {0.15f, 4.0f, 0.15f}, kWhite, &root.transform());
        box(scene, "Flag", {7.0f * side - 0.5f * side, 2.7f, 0.0f}, {1.0f, 0.6f, 0.05f}, kRecord,
            &root.transform());
    }
    return root;
}

// The flag of the best distance on this level: a tall pole at the track's left edge with a gold flag,
// and the burst of confetti for the moment the car passes it (the run throws it up ahead of the car).
// Its origin is on the ground; the run moves it along the track.
eng::GameObject& buildLevelBestFlag(eng::Scene& scene, float trackWidth, game::LevelHandler& level) {
    eng::GameObject& root = scene.createObject("LevelBestFlag");
    root.transform().setLocalPosition({-0.5f * trackWidth - 0.5f, 0.0f, -1000.0f}); // out of sight until placed
    constexpr glm::vec4 kGold{1.0f, 0.78f, 0.15f, 1.0f};
    constexpr float kHeight = 6.0f;
    box(scene, "Pole", {0.0f, 0.5f * kHeight, 0.0f}, {0.18f, kHeight, 0.18f}, kWhite, &root.transform());
    box(scene, "Flag", {0.95f, kHeight - 0.6f, 0.0f}, {1.7f, 1.1f, 0.05f}, kGold, &root.transform());
    box(scene, "Foot", {0.0f, 0.1f, 0.0f}, {0.8f, 0.2f, 0.8f}, kDark, &root.transform());

    eng::GameObject& burst = scene.createObject("Burst", &root.transform());
    burst.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f}); // forward is up
    eng::ParticleSettings s;
    s.maxParticles = 96;
    s.emitting = false;
    s.lifetimeMin = 0.9f;
    s.lifetimeMax = 1.6f;
    s.speedMin = 4.0f;
    s.speedMax = 9.0f;
    s.coneAngle = 70.0f;
    s.startSize = 0.35f;
    s.endSize = 0.15f;
    s.startColor = {1.0f, 0.85f, 0.25f, 1.0f};
    s.endColor = {1.0f, 0.35f, 0.55f, 0.0f};
    s.acceleration = {0.0f, -9.0f, 0.0f};
    s.seed = 31;
    level.m_LevelBestBurst = &burst.addComponent<eng::ParticleSystem>(s);
    burst.addComponent<eng::ParticleLook>(eng::ParticleBlend::Additive);
    return root;
}

// Arrows on the lane past the start line: where a fresh press makes the jump. Shown in the first runs.
eng::GameObject& buildStartHelp(eng::Scene& scene) {
    eng::GameObject& root = scene.createObject("StartHelp");
    root.transform().setLocalPosition({0.0f, 0.02f, kStartPointZ});
    constexpr glm::vec4 kHint{0.25f, 0.85f, 1.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        const float z = -9.0f + 3.0f * static_cast<float>(i);
        for (float side : {-1.0f, 1.0f}) {
            eng::MeshRenderer& arm =
                box(scene, "Chevron", {0.55f * side, 0.0f, z}, {1.4f, 0.02f, 0.3f}, kHint, &root.transform());
            arm.transform().setLocalRotation(glm::angleAxis(glm::radians(35.0f * side), glm::vec3(0, 1, 0)));
            arm.material.unlit = true;
            arm.castShadows = false;
        }
    }
    root.setActive(false);
    return root;
}

eng::AudioClipPtr clip(eng::Scene& scene, const char* name) {
    eng::Engine* engine = scene.engine();
    return engine ? engine->audio().clips().find(name) : nullptr;
}

eng::AudioSource& loopSource(eng::GameObject& o, eng::AudioClipPtr clip) {
    auto& source = o.addComponent<eng::AudioSource>();
    source.setClip(std::move(clip));
    source.setLoop(true);
    return source;
}

game::LevelHandler& buildRun(eng::Scene& scene, const VehicleParts& vehicle, const VehicleTuning& tuning) {
    eng::GameObject& root = scene.createObject("LevelHandler");
    // The handler takes the engine sound from its own object.
    loopSource(root, clip(scene, game::kClipUfoEngine));
    eng::GameObject& rocket = scene.createObject("RocketSound", &root.transform());
    auto& level = root.addComponent<game::LevelHandler>();
    level.m_Ufo = vehicle.ufo;
    level.a_RocketBooster = &loopSource(rocket, clip(scene, game::kClipRocketBooster));
    level.f_StartUfoAcceleration = tuning.startAcceleration;
    level.f_IncrementAcceleration = tuning.incrementAcceleration;
    level.v_JumpForce = tuning.jumpForce;
    level.v_BoostForce = tuning.boostForce;
    level.f_StartBoostTime = tuning.startBoostTime;
    level.f_BoostEnableDelay = tuning.boostEnableDelay;
    level.m_StartHelp = &buildStartHelp(scene);
    level.m_RecordLine = &buildRecordLine(scene);
    return level;
}

// The level's loops at the player's volumes, and the help or the main menu when it starts.
game::LevelSettings& buildLevelSettings(eng::Scene& scene, const LevelData& data) {
    eng::GameObject& root = scene.createObject("LevelSettings");
    auto& settings = root.addComponent<game::LevelSettings>();
    // The screens outlive the scene; the saved click volume is handed to them at every level start.
    root.addComponent<game::SetMenuSoundVolume>();
    settings.en_MainMenuState = game::enumMainMenuState::GAME_START_MENU;
    settings.a_LevelMusic = clip(scene, data.music.c_str());
    settings.m_LevelMusicSource = &root.addComponent<eng::AudioSource>();
    if (!data.ambience.empty())
        settings.a_LevelAmbient = clip(scene, data.ambience.c_str());
    settings.m_LevelAmbientSource =
        &scene.createObject("Ambience", &root.transform()).addComponent<eng::AudioSource>();
    settings.m_LevelSoundFxSource =
        &scene.createObject("AmbienceShots", &root.transform()).addComponent<eng::AudioSource>();
    for (const std::string& shot : data.landScape.soundShots)
        settings.SoundClip.push_back(clip(scene, shot.c_str()));
    return settings;
}

} // namespace

std::vector<LevelData> loadLevels(const std::filesystem::path& contentFolder) {
    const std::filesystem::path folder = contentFolder / "levels";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    if (ec || files.empty())
        throw LevelDataError(folder.string(), "(folder)",
                             ec ? "cannot be read: " + ec.message() : "holds no level");
    std::sort(files.begin(), files.end());
    std::vector<LevelData> levels;
    for (const auto& file : files) {
        levels.push_back(loadLevelData(file));
        for (std::size_t i = 0; i + 1 < levels.size(); ++i)
            if (levels[i].scene == levels.back().scene)
                throw LevelDataError(file.string(), "scene",
                                     "\"" + levels.back().scene + "\" is used by another level");
    }
    return levels;
}

std::vector<std::string> questLevels(const std::vector<LevelData>& levels) {
    std::vector<std::string> names;
    for (const auto& level : levels)
        names.push_back(level.scene);
    return names;
}

game::QuestHandler& addQuestList(eng::Scene& scene, const std::vector<std::string>& quests) {
    auto& handler = scene.createObject("Quests").addComponent<game::QuestHandler>();
    for (const auto& level : quests)
        handler.m_QuestList.push_back(
            game::Quest{static_cast<int>(handler.m_QuestList.size()), level, "", "", 0.0f, 0});
    return handler;
}

std::vector<VehicleEntry> loadVehicles(const std::filesystem::path& contentFolder) {
    return loadVehicleList(contentFolder / "vehicles.json");
}

std::size_t selectedVehicle(const std::vector<VehicleEntry>& vehicles) {
    game::structPlayerData& record = game::ProFile::str_PlayerData;
    const std::int32_t select = record.i_SelectCar;
    const bool owned = select >= 0 && select <= record.i_Car;
    if (owned && static_cast<std::size_t>(select) < std::max<std::size_t>(vehicles.size(), 1))
        return static_cast<std::size_t>(select);
    if (owned) {
        // Another content folder with fewer vehicles: the first is built, and the choice stays stored.
        eng::log::info("vehicle {} is selected, but this content lists {}; vehicle 0 is built", select,
                       vehicles.size());
        game::ProFile::PlayAs(&game::structPlayerData::i_SelectCar, 0);
        return 0;
    }
    eng::log::warn("vehicle {} is selected, but the player owns vehicles 0 to {} of {}; vehicle 0 is built",
                   select, record.i_Car, vehicles.size());
    record.i_SelectCar = 0;
    return 0;
}

namespace {

VehicleSettings vehicleLook(const std::vector<VehicleEntry>& vehicles) {
    VehicleSettings settings;
    const std::size_t index = selectedVehicle(vehicles);
    if (index < vehicles.size()) {
        const VehicleEntry& entry = vehicles[index];
        settings.paint = glm::vec4(entry.paint, 1.0f);
        settings.trim = glm::vec4(entry.trim, 1.0f);
        settings.chassisHeight = entry.chassisHeight;
        settings.spoiler = entry.spoiler;
    }
    return settings;
}

} // namespace

void registerLevelScenes(eng::SceneManager& scenes, const std::vector<LevelData>& levels,
                         const std::vector<VehicleEntry>& vehicles, const std::string& website) {
    const std::vector<std::string> quests = questLevels(levels);
    for (const LevelData& level : levels)
        scenes.registerScene(level.scene, [level, quests, vehicles, website](eng::Scene& scene) {
            buildLevelScene(scene, level, quests, vehicles, website);
        });
}

LevelParts buildLevelScene(eng::Scene& scene, const LevelData& data, const std::vector<std::string>& quests,
                           const std::vector<VehicleEntry>& vehicles, const std::string& website) {
    eng::Scene::BuildBatch batch(scene);
    LevelParts parts;

    eng::GameObject& sun = scene.createObject("Sun");
    sun.transform().setLocalEulerAngles({42.0f, -35.0f, 0.0f});
    sun.addComponent<eng::Light>();

    const float beginZ = data.vehicleStartZ - 40.0f;
    // A car that crosses the finish in full flight coasts on for a few hundred metres under the
    // results; it must not drop off the end of the world.
    const float endZ = data.trackLength + kRunOut;
    buildGround(scene, beginZ, endZ, kGroundWidth, glm::vec4(data.groundColour, 1.0f));
    for (const LevelLandPatch& patch : data.landPatches)
        buildLandPatch(scene, patch.fromZ, patch.toZ, kGroundWidth);
    buildStartGate(scene, kStartPointZ, std::min(data.trackWidth, 9.0f));
    std::optional<float> launchTopZ; // the first ramp's top past the start line: a jump rates against it
    for (const LevelRamp& ramp : data.ramps) {
        const float slope = std::hypot(ramp.length, ramp.height);
        const RampParts parts =
            buildRamp(scene, ramp.z, slope, glm::degrees(std::atan2(ramp.height, ramp.length)), ramp.width);
        buildRampLip(scene, parts);
        if (parts.topZ > kStartPointZ && (!launchTopZ || parts.topZ < *launchTopZ))
            launchTopZ = parts.topZ;
    }
    for (const LevelSpringBoard& board : data.springBoards)
        buildSpringBoard(scene, board);
    buildFinish(scene, data.finishZ);

    const VehicleSettings vehicleSettings = vehicleLook(vehicles);
    const std::optional<VehicleParts> vehicle =
        buildVehicle(scene, {0.0f, kVehicleRideHeight, data.vehicleStartZ}, vehicleSettings);
    if (!vehicle) {
        eng::log::error("level \"{}\": the vehicle could not be built", data.scene);
        return parts;
    }
    parts.ufo = vehicle->ufo;
    const CameraRig rig = buildCameraRig(scene, *vehicle);
    buildSky(*rig.view, data.skyColour);
    // The land follows the rig's point: the vehicle, then the thrown driver.
    buildLandScape(scene, data.landScape, LandColours{data.groundColour, data.skyColour}, *rig.target);

    auto& cleaner = scene.createObject("DebrisCleaner").addComponent<game::DebrisCleaner>();
    cleaner.m_Target = vehicle->root;
    for (const LevelWall& wall : data.walls)
        buildBrickWall(scene, wall, &cleaner);
    for (const LevelObject& object : data.objects)
        buildObstacle(scene, object, &cleaner);
    for (const LevelPickup& pickup : data.pickups)
        buildPickup(scene, pickup);

    buildSpectators(scene, data, beginZ, endZ, rig.camera);

    parts.level = &buildRun(scene, *vehicle, vehicleSettings.tuning);
    if (launchTopZ)
        parts.level->f_RampTopZ = *launchTopZ;
    parts.level->s_TitleKey = data.title;
    const auto listed = std::find(quests.begin(), quests.end(), data.scene);
    parts.level->i_LevelIndex = listed == quests.end() ? -1 : static_cast<int>(listed - quests.begin());
    parts.level->m_LevelBestFlag = &buildLevelBestFlag(scene, data.trackWidth, *parts.level);
    // A selection in the market repaints the car that waits at the start; the record already holds
    // it, checked again here like any stored value.
    eng::Transform* lookAt = vehicle->root->transform().find("CarBody/Look");
    eng::Handle<eng::GameObject> look(lookAt ? &lookAt->gameObject() : nullptr);
    parts.level->m_OnNewCar = [&scene, vehicles, look](int) mutable {
        eng::GameObject* old = look.get();
        if (!old || !old->transform().parent())
            return;
        eng::Transform& carBody = *old->transform().parent();
        scene.destroy(*old);
        look = &buildVehicleLook(scene, carBody, vehicleLook(vehicles));
    };
    parts.quests = &addQuestList(scene, quests);
    buildGameBar(scene, vehicles, website);
    buildLevelSettings(scene, data);
    return parts;
}

} // namespace content
