// A small UI world for tests: an engine with one UI root at the reference size, and helpers to hang
// widgets under it and run frames.
#pragma once

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace eng::ui {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
} // namespace eng::ui

namespace test {

// Equal within a hundredth of a pixel: scales like 0.8 are not exact in floats.
inline ::testing::AssertionResult rectNear(const eng::ui::Rect& actual, const eng::ui::Rect& expected) {
    auto close = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    if (close(actual.x, expected.x) && close(actual.y, expected.y) && close(actual.w, expected.w) &&
        close(actual.h, expected.h))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

class UiFixture : public ::testing::Test {
protected:
    eng::Engine engine;
    eng::ui::Toolkit& ui = engine.ui();
    eng::ui::UiRoot& root = engine.scene().createObject("Root").addComponent<eng::ui::UiRoot>();

    // A widget of type T on a new object under `parent` (the root by default), placed at `offset`
    // from the parent's centre.
    template <typename T>
    T& add(const std::string& name, glm::vec2 offset = {0, 0}, glm::vec2 size = {100, 100},
           eng::GameObject* parent = nullptr) {
        eng::GameObject& o =
            engine.scene().createObject(name, &(parent ? *parent : root.gameObject()).transform());
        T& w = o.addComponent<T>();
        w.offset = offset;
        w.size = size;
        return w;
    }

    void frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(dt);
    }
};

} // namespace test
