// The enumerations a level file names: an obstacle's reward and crash sound, a jackpot's prize and a
// waypoint's kind. Below the folders that act on them, so the level reader can name them without
// linking the game's logic. Each has one table of its names in level files: the member's name in
// lower case, less the prefix the members share unless only a number would remain.
// Tested by tests/content/level_data_test.cpp (each table read by every name and every number alike; a name
// outside it refused with the list of names) and tests/world/destructibles_test.cpp (the coins of each reward
// step); the tables' order is checked as they compile.
#pragma once

#include "core/named_values.h"

#include <cstdint>

namespace game {

// The reward step of an obstacle; see coinsOf for the amounts.
enum class enum_CoinsReward : std::int32_t {
    COINS_0 = 0,
    COINS_10 = 1,
    COINS_25 = 2,
    COINS_50 = 3,
    COINS_75 = 4,
    COINS_100 = 5,
    COINS_150 = 6,
    COINS_200 = 7,
    COINS_250 = 8,
    COINS_300 = 9,
};

inline constexpr NamedValue<enum_CoinsReward> kCoinsRewardNames[] = {
    {"coins_0", enum_CoinsReward::COINS_0},     {"coins_10", enum_CoinsReward::COINS_10},
    {"coins_25", enum_CoinsReward::COINS_25},   {"coins_50", enum_CoinsReward::COINS_50},
    {"coins_75", enum_CoinsReward::COINS_75},   {"coins_100", enum_CoinsReward::COINS_100},
    {"coins_150", enum_CoinsReward::COINS_150}, {"coins_200", enum_CoinsReward::COINS_200},
    {"coins_250", enum_CoinsReward::COINS_250}, {"coins_300", enum_CoinsReward::COINS_300},
};
static_assert(inValueOrder(kCoinsRewardNames));

enum class enum_CrashSound : std::int32_t {
    CRASH_NONE = 0,
    CRASH_WOOD = 1,
    CRASH_METAL = 2,
};

inline constexpr NamedValue<enum_CrashSound> kCrashSoundNames[] = {
    {"none", enum_CrashSound::CRASH_NONE},
    {"wood", enum_CrashSound::CRASH_WOOD},
    {"metal", enum_CrashSound::CRASH_METAL},
};
static_assert(inValueOrder(kCrashSoundNames));

enum class enumJackPodType : std::int32_t {
    JACK_POD_100 = 0,
    JACK_POD_50 = 1,
    JACK_POD_25 = 2,
};

inline constexpr NamedValue<enumJackPodType> kJackPodTypeNames[] = {
    {"jack_pod_100", enumJackPodType::JACK_POD_100},
    {"jack_pod_50", enumJackPodType::JACK_POD_50},
    {"jack_pod_25", enumJackPodType::JACK_POD_25},
};
static_assert(inValueOrder(kJackPodTypeNames));

enum class enum_WayPointType : std::int32_t {
    WAIPOINT_DEFAULT = 0,
    WAIPOINT_BREATHER = 1, // passed like WAIPOINT_DEFAULT
    WAIPOINT_WAITING = 2,  // a walker stops here and waits
};

inline constexpr NamedValue<enum_WayPointType> kWayPointTypeNames[] = {
    {"default", enum_WayPointType::WAIPOINT_DEFAULT},
    {"breather", enum_WayPointType::WAIPOINT_BREATHER},
    {"waiting", enum_WayPointType::WAIPOINT_WAITING},
};
static_assert(inValueOrder(kWayPointTypeNames));

} // namespace game
