// Reaching widgets by their object path for tests and tools: find "Menu/Play", click it as a finger
// would, read what a label shows. Game logic uses the fields its scene builder sets instead.
// Tested by tests/platform/ui/pointer_test.cpp (widgets reached by path, clicked and read) and
// tests/platform/ui/controls_test.cpp (a list's items found by path).
#pragma once

#include "platform/scene/game_object.h"

#include <string>
#include <string_view>

namespace eng {
class Scene;
} // namespace eng

namespace eng::ui {

class Label;
class Toolkit;
class Widget;

// The pointer id of simulated clicks, apart from mouse and touch ids.
inline constexpr int kToolPointer = 1000;

// "Menu/Play": the top-level object "Menu", then its descendants by name. Null when absent.
GameObject* findObject(const Scene& scene, std::string_view path);
template <typename T> T* find(const Scene& scene, std::string_view path) {
    GameObject* object = findObject(scene, path);
    return object ? object->getComponent<T>() : nullptr;
}

// Presses and releases a pointer at the widget's centre through the normal routing. True when the
// widget is shown and the top-most one there, so it got the press and the release. Clicking by path
// in the engine's scene is in platform/input/ui_click.h.
bool click(Toolkit& toolkit, Widget& widget);

// What the label at `path` shows; empty when there is none.
std::string labelText(const Scene& scene, std::string_view path);

} // namespace eng::ui
