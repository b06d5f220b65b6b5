// The start-up every scene-persistent singleton shares: the first instance stays for the rest of the
// game, and the copy a reloaded scene brings again removes itself.
// Tested through its users' copies: tests/core/game_parameter_test.cpp (the copy a reloaded scene brings
// removes its whole object) and tests/ads/ad_overlay_test.cpp (a rider's copy removes only itself).
#pragma once

namespace eng {
class Component;
}

namespace game {

// OwnObject: the singleton's object is kept across scene loads and a copy's whole object goes.
// Rider: the singleton rides on an object some other component keeps, so a copy removes only itself.
enum class SingletonCarrier { OwnObject, Rider };

// Returns true for the first instance (and sets `created`); false for a copy, which is then removed.
bool startPersistentSingleton(eng::Component& self, bool& created,
                              SingletonCarrier carrier = SingletonCarrier::OwnObject);

} // namespace game
