// The colour scheme every screen shares: deep navy surfaces and text, warm white cards, an orange
// accent for titles and rewards, green for the way forward, blue for side paths, gold for coins.
// Tested through the pictures of tests/content/screens_gl_test.cpp (the card, the accent titles, the green
// way forward and the gold where they belong) and tests/ads/ad_overlay_gl_test.cpp.
#pragma once

#include "platform/ui/geometry.h"

namespace game::palette {

using eng::ui::Color;

inline constexpr Color kNavy{0.09f, 0.12f, 0.24f, 1.0f};
inline constexpr Color kNavySoft{0.09f, 0.12f, 0.24f, 0.86f};
inline constexpr Color kCard{0.98f, 0.97f, 0.94f, 1.0f};
inline constexpr Color kTile{0.91f, 0.90f, 0.87f, 1.0f};
inline constexpr Color kBodyText{0.26f, 0.28f, 0.36f, 1.0f};
inline constexpr Color kHintText{0.44f, 0.46f, 0.54f, 1.0f};
inline constexpr Color kAccent{1.0f, 0.56f, 0.10f, 1.0f};
inline constexpr Color kGo{0.16f, 0.68f, 0.32f, 1.0f};
inline constexpr Color kSide{0.20f, 0.45f, 0.85f, 1.0f};
inline constexpr Color kMuted{0.32f, 0.36f, 0.48f, 1.0f};
inline constexpr Color kGold{1.0f, 0.82f, 0.12f, 1.0f};
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kDim{0.03f, 0.04f, 0.08f, 0.72f}; // over what a modal panel covers

} // namespace game::palette
