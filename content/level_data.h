// A level as its data file describes it (content/levels/<name>.json). The scene builder turns one
// into a level scene; this file only reads and checks it, so a broken file is refused before any
// scene is built or anything is saved.
//
// Every field is required (lists may be empty) and unknown fields are refused, so a misspelt name
// fails the load instead of silently falling back to a default. Kinds and the game's enumerations
// are given by their names in the tables below and in core/level_enums.h; an enumeration's bare
// number is read too, as older files give it. Positions are in metres, z along
// the track: the vehicle starts at vehicleStartZ, the start point is at z = -13.
#pragma once

#include "core/level_enums.h"
#include "core/named_values.h"

#include <glm/vec3.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The start point every level shares: the vehicle must stand before it.
inline constexpr float kStartPointZ = -13.0f;

struct LevelRamp {
    float z = 0.0f;      // where the slope begins
    float length = 0.0f; // along the track
    float height = 0.0f; // at its far end
    float width = 0.0f;
};

struct LevelSpringBoard {
    float x = 0.0f;
    float z = 0.0f;
};

// A stretch of ground where the vehicle counts as landed.
struct LevelLandPatch {
    float fromZ = 0.0f;
    float toZ = 0.0f;
};

struct LevelWall {
    float x = 0.0f;
    float z = 0.0f;
    int columns = 0;
    int rows = 0;
    int reward = 0;           // an enum_CoinsReward value, named as in game::kCoinsRewardNames
    int crashSound = 0;       // an enum_CrashSound value, named as in game::kCrashSoundNames
    glm::vec3 velocity{0.0f}; // a moving wall's world velocity; zero for a still one
};

// A kind's row here gives its name in level files; its builder is the row of the same kind in
// content/obstacle_prefabs.cpp, whose table the compiler checks against this one.
enum class LevelObjectKind { Crate, Barrel, Stone };
inline constexpr game::NamedValue<LevelObjectKind> kLevelObjectKinds[] = {
    {"crate", LevelObjectKind::Crate},
    {"barrel", LevelObjectKind::Barrel},
    {"stone", LevelObjectKind::Stone},
};
static_assert(game::inValueOrder(kLevelObjectKinds));

struct LevelObject {
    LevelObjectKind kind = LevelObjectKind::Crate;
    glm::vec3 position{0.0f};
    int reward = 0;
    int crashSound = 0;
};

// As the object kinds: the builders are the rows of content/pickup_prefabs.cpp.
enum class LevelPickupKind { Jackpot, Loot, Nitro };
inline constexpr game::NamedValue<LevelPickupKind> kLevelPickupKinds[] = {
    {"jackpot", LevelPickupKind::Jackpot},
    {"loot", LevelPickupKind::Loot},
    {"nitro", LevelPickupKind::Nitro},
};
static_assert(game::inValueOrder(kLevelPickupKinds));

struct LevelPickup {
    LevelPickupKind kind = LevelPickupKind::Loot;
    glm::vec3 position{0.0f};
    int jackpot = 0;        // an enumJackPodType value, named as in game::kJackPodTypeNames; jackpots only
    bool withNitro = false; // loot only: carries a nitro taken with it
};

// One waypoint of a spectators' path.
struct LevelWaypoint {
    glm::vec3 position{0.0f};
    int kind = 0; // an enum_WayPointType value, named as in game::kWayPointTypeNames
};

enum class LevelWalkerKind { Npc, Player };
inline constexpr game::NamedValue<LevelWalkerKind> kLevelWalkerKinds[] = {
    {"npc", LevelWalkerKind::Npc},
    {"player", LevelWalkerKind::Player},
};
static_assert(game::inValueOrder(kLevelWalkerKinds));

// Spectators keep at least this far from the track's edge, and no farther out than the verge (both
// from the edge, in metres).
inline constexpr float kSpectatorClearance = 1.0f;
inline constexpr float kSpectatorVerge = 30.0f;

// A group of spectators sharing a path. They stand beside the track, never on it, so the vehicle's
// flight passes clear of them. An entry of the first format ("count" and a list of points) is a
// group of walkers that loop their path of plain waypoints.
struct LevelSpectators {
    int count = 0;
    LevelWalkerKind walker = LevelWalkerKind::Npc;
    bool wait = false;     // stand from the start instead of walking
    bool loop = true;      // loop the path, or walk it back and forth; walkers of the Player kind loop
    int firstWaypoint = 0; // where the walk begins, and where the group stands
    std::vector<LevelWaypoint> path; // waypoints, walked in order
};

// The scenery beside the track streams in patches (see LandScapeHandler): each patch is a piece of
// land of one kind between two z, built beside the lane and shown or removed as a whole.
enum class LandScapeKind { Fields, Village, Forest, Rocks, Lake, Stands };
inline constexpr game::NamedValue<LandScapeKind> kLandScapeKinds[] = {
    {"fields", LandScapeKind::Fields}, {"village", LandScapeKind::Village}, {"forest", LandScapeKind::Forest},
    {"rocks", LandScapeKind::Rocks},   {"lake", LandScapeKind::Lake},       {"stands", LandScapeKind::Stands},
};
static_assert(game::inValueOrder(kLandScapeKinds));

struct LevelLandScapePatch {
    LandScapeKind kind = LandScapeKind::Fields;
    float fromZ = 0.0f;
    float toZ = 0.0f;
};

// The start patches are used once; the looping patches follow them and, together spanning exactly
// kLandLoopSpan, are moved that far forward each time one falls behind, so the land never ends.
inline constexpr int kLandStartPatches = 38;
inline constexpr float kLandLoopSpan = 256.0f;

struct LevelLandScape {
    std::vector<LevelLandScapePatch> startPatches; // exactly kLandStartPatches, end to end
    std::vector<LevelLandScapePatch> loopPatches;  // end to end from the last start patch
    std::vector<std::string> soundShots;           // the one-shot ambience pool, clip names; may be empty
};

struct LevelData {
    static constexpr int kFormat = 1;

    std::string scene; // the scene name the quest list uses
    std::string title; // localisation key of the level's name; every string table holds it (a test checks)
    float trackLength = 0.0f;
    float trackWidth = 0.0f;
    float vehicleStartZ = 0.0f;
    float finishZ = 0.0f;
    std::string music;    // a music track name of the sound bank
    std::string ambience; // an ambience loop name, or "" for none
    glm::vec3 groundColour{0.0f};
    glm::vec3 skyColour{0.0f};
    std::vector<LevelRamp> ramps;
    std::vector<LevelSpringBoard> springBoards;
    std::vector<LevelLandPatch> landPatches;
    std::vector<LevelWall> walls;
    std::vector<LevelObject> objects;
    std::vector<LevelPickup> pickups;
    std::vector<LevelSpectators> spectators;
    LevelLandScape landScape;
};

// Why a level file was refused: which file, which field (a path such as "walls[2].rows"), what is
// wrong with it.
class LevelDataError : public std::runtime_error {
public:
    LevelDataError(std::string file, std::string field, std::string problem);
    const std::string& file() const { return m_file; }
    const std::string& field() const { return m_field; }
    const std::string& problem() const { return m_problem; }

private:
    std::string m_file;
    std::string m_field;
    std::string m_problem;
};

// Reads `text` as the level file `fileName` (used in the error only). Throws LevelDataError.
LevelData parseLevelData(std::string_view text, const std::string& fileName);
// Reads the file. A missing or unreadable file is a LevelDataError with the field "(file)".
LevelData loadLevelData(const std::filesystem::path& file);

// One vehicle of the car market as content/vehicles.json lists it: its price and its look. Every
// vehicle drives with the same physics, so no purchase makes a run easier; only the shape and the
// colours differ.
struct VehicleEntry {
    std::string name;
    int price = 0;               // coins; the first vehicle is owned from the start and costs 0
    glm::vec3 paint{0.0f};       // body colour
    glm::vec3 trim{0.0f};        // bonnet and booster fins
    float chassisHeight = 0.45f; // height of the body box, in metres
    bool spoiler = false;        // a wing over the rear
};

inline constexpr int kVehicleListFormat = 1;

// Reads `text` as the vehicle list `fileName`: a format, and a non-empty list whose first vehicle
// costs 0 and whose others cost more than the one before. Throws LevelDataError.
std::vector<VehicleEntry> parseVehicleList(std::string_view text, const std::string& fileName);
// Reads the file; a missing or unreadable one is a LevelDataError with the field "(file)".
std::vector<VehicleEntry> loadVehicleList(const std::filesystem::path& file);

// The music and ambience names a level may use.
bool isLevelMusicName(std::string_view name);
bool isLevelAmbienceName(std::string_view name);

} // namespace content
