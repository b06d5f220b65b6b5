// A headless engine with the global state and the profile in a temporary folder, and helpers to hang
// small widget trees off a UI root, for the menu components' tests.
#pragma once

#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/tween.h"
#include "platform/ui/widget.h"
#include "support/globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace test {

class UiTest : public ::testing::Test {
protected:
    TempDir dir;
    eng::Engine engine;
    game::GameParameter* parameters = nullptr;
    eng::GameObject* root = nullptr;

    UiTest() {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
        eng::Scene::BuildBatch batch(engine.scene());
        parameters = &engine.scene().createObject("GameParameter").addComponent<game::GameParameter>();
        root = &engine.scene().createObject("Ui");
        root->addComponent<eng::ui::UiRoot>();
    }
    ~UiTest() override { game::resetGlobalsForTest(); }

    eng::Scene& scene() { return engine.scene(); }
    void frame(double seconds = 0.02) { engine.runFrame(seconds); }
    void frames(int n, double seconds = 0.02) {
        for (int i = 0; i < n; ++i)
            frame(seconds);
    }

    // A plain panel under the root (or under `parent`).
    eng::GameObject& panel(const char* name, eng::GameObject* parent = nullptr) {
        eng::GameObject& o = scene().createObject(name, &(parent ? parent : root)->transform());
        o.addComponent<eng::ui::Widget>();
        return o;
    }
    eng::ui::Button& button(const char* name, eng::GameObject* parent = nullptr) {
        return scene()
            .createObject(name, &(parent ? parent : root)->transform())
            .addComponent<eng::ui::Button>();
    }
    eng::ui::Label& label(const char* name, eng::GameObject* parent = nullptr) {
        return scene()
            .createObject(name, &(parent ? parent : root)->transform())
            .addComponent<eng::ui::Label>();
    }
    // A tween that waits for a script to play it, as the screens build them.
    template <typename T> T& quietTween(eng::GameObject& o, float duration = 0.2f) {
        T& t = o.addComponent<T>();
        t.duration = duration;
        t.setEnabled(false);
        return t;
    }
};

} // namespace test
