// An engine with a hidden desktop window, for tests that draw. They need a display: scripts/test
// runs them under xvfb-run with Mesa's software renderer.
#pragma once

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/desktop.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "support/picture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

class GlTest : public ::testing::Test {
protected:
    TempDir dir;
    eng::Engine engine;
    std::unique_ptr<eng::Desktop> desktop;

    void SetUp() override { open(320, 240); }

    void open(int width, int height) {
        desktop.reset();
        eng::DesktopSettings settings;
        settings.window.width = width;
        settings.window.height = height;
        settings.window.hidden = true;
        settings.window.vsync = false;
        settings.screenshotFolder = dir.path();
        std::string error;
        desktop = eng::Desktop::open(engine, settings, error);
        ASSERT_TRUE(desktop) << error << " (drawing tests need a display; scripts/test gives them Xvfb)";
    }

    // Runs one frame and returns what it drew.
    const eng::Picture& frame() {
        desktop->requestCapture();
        engine.runFrame(1.0 / 60.0);
        return desktop->capture();
    }
    const eng::RenderStats& stats() const { return desktop->renderer().stats(); }

    // A camera at the origin looking along +z, over a plain background.
    eng::Camera& camera(glm::vec4 background = {0, 0, 0, 1}) {
        eng::Camera& c = engine.scene().createObject("camera").addComponent<eng::Camera>();
        c.clear = eng::Camera::Clear::SolidColor;
        c.backgroundColor = background;
        return c;
    }
    eng::MeshRenderer& object(eng::PrimitiveType type, glm::vec3 at, glm::vec4 color, bool unlit = true,
                              eng::Transform* parent = nullptr) {
        eng::GameObject& o = engine.scene().createObject("object", parent);
        o.transform().setLocalPosition(at);
        eng::MeshRenderer& r = o.addComponent<eng::MeshRenderer>(type, color);
        r.material.unlit = unlit;
        return r;
    }
};

inline bool isRed(const Rgb& c) {
    return c.r > 150 && c.g < 80 && c.b < 80;
}

} // namespace test
