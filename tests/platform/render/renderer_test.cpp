// What the renderer draws: instancing, what is hidden, aspect, faces, shadows, multisampling, sky and
// overlays. Each test looks at the pixels of a real frame.
#include "support/gl_fixture.h"

#include "platform/render/mesh_builder.h"

#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/widget.h"

#include <glm/gtc/matrix_transform.hpp>
#include <imgui.h>

#include <functional>

namespace {

using eng::PrimitiveType;
using test::Rect;
using test::Rgb;

class Renderer : public test::GlTest {
protected:
    // Looking straight down from 10 m (+x to the right of the picture) at grey ground that throws no
    // shadow, under a sun shining down and toward +x.
    eng::Light& sunOverGround() {
        eng::Camera& cam = camera();
        cam.transform().setPosition({0, 10, 0});
        cam.transform().setLocalEulerAngles({90, 0, 0});
        eng::Light& sun = engine.scene().createObject("sun").addComponent<eng::Light>();
        sun.transform().setLocalEulerAngles({45, 90, 0});
        object(PrimitiveType::Plane, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, false).castShadows = false;
        return sun;
    }
};

TEST_F(Renderer, AWallOf500BricksIsAHandfulOfDrawCalls) {
    camera().transform().setPosition({0, 3.5f, -20});
    engine.scene().createObject("sun").addComponent<eng::Light>();
    const auto wall = [&](int columns, int rows) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                object(PrimitiveType::Box, {c * 0.5f - 5, r * 0.3f, 0},
                       {0.6f + 0.01f * (c % 5), 0.2f, 0.1f, 1}, false)
                    .transform()
                    .setLocalScale({0.45f, 0.25f, 0.3f});
    };
    wall(1, 1);
    frame();
    const int oneBrick = stats().drawCalls;
    wall(20, 25);
    frame();
    EXPECT_EQ(stats().instances, 501);
    EXPECT_LT(stats().drawCalls, 10);
    EXPECT_EQ(stats().drawCalls, oneBrick) << "more bricks of one mesh are more instances, not more draws";
    for (int i = 0; i < 50; ++i)
        object(PrimitiveType::Sphere, {i * 0.2f - 5, 5, 0}, {0, 0, 1, 1});
    frame();
    EXPECT_LE(stats().drawCalls, oneBrick + 2) << "a second mesh adds its own draw (and its shadow)";
}

TEST_F(Renderer, ABakedMeshIsOneInstanceWithEachPartInItsOwnColour) {
    camera();
    eng::MeshBuilder parts;
    const eng::Mesh& box = *eng::Mesh::primitive(PrimitiveType::Box);
    parts.add(box, glm::translate(glm::mat4(1.0f), {1.0f, 0.0f, 4.0f}), {1, 0, 0, 1});
    parts.add(box, glm::translate(glm::mat4(1.0f), {-1.0f, 0.0f, 4.0f}), {0, 1, 0, 1});
    eng::MeshRenderer& baked = engine.scene().createObject("baked").addComponent<eng::MeshRenderer>();
    baked.mesh = parts.build();
    baked.material.unlit = true;
    const eng::Picture& p = frame();
    EXPECT_EQ(stats().instances, 1);
    // +x is to the right of the picture; the material's white leaves the parts' colours as they are.
    EXPECT_TRUE(test::isRed(test::rgb(p, 212, 120))) << "right part";
    const Rgb left = test::rgb(p, 108, 120);
    EXPECT_TRUE(left.g > 200 && left.r < 60 && left.b < 60) << "left part";
    // The material's colour still tints the whole mesh.
    baked.material.color = {0.5f, 0.5f, 0.5f, 1.0f};
    const Rgb dimmed = test::rgb(frame(), 212, 120);
    EXPECT_NEAR(dimmed.r, 128, 8);
    EXPECT_LT(dimmed.g, 30);
}

// The far look is drawn once the nearest point of the mesh's box is farther than farFrom: a long
// thing reaching toward the camera keeps its detail though its middle is far.
TEST_F(Renderer, AFarMeshStandsInOnlyWhenAllOfTheMeshIsFar) {
    camera();
    eng::MeshRenderer& r = object(PrimitiveType::Sphere, {0, 0, 5}, {1, 0, 0, 1});
    r.farMesh = eng::Mesh::primitive(PrimitiveType::Box);
    r.farFrom = 20.0f;
    const auto sphere =
        static_cast<std::int64_t>(eng::Mesh::primitive(PrimitiveType::Sphere)->triangleCount());
    const auto box = static_cast<std::int64_t>(r.farMesh->triangleCount());
    struct Place {
        glm::vec3 at;
        glm::vec3 scale;
        std::int64_t triangles;
    };
    for (const Place& place : {Place{{0, 0, 5}, glm::vec3(1), sphere}, Place{{0, 0, 30}, glm::vec3(1), box},
                               Place{{0, 0, 30}, {1, 1, 40}, sphere}, Place{{0, 0, 60}, {1, 1, 40}, box}}) {
        r.transform().setLocalPosition(place.at);
        r.transform().setLocalScale(place.scale);
        frame();
        EXPECT_EQ(stats().triangles, place.triangles) << place.at.z << ", " << place.scale.z << " long";
    }
}

TEST_F(Renderer, WhatIsDrawnLastLosesToWhatLiesAtTheSameDepth) {
    camera();
    // Two boards of one mesh in one place: the first drawn keeps the pixel (the depth test passes only
    // nearer), and the first listed is drawn first unless it is drawn last.
    eng::MeshRenderer& ground = object(PrimitiveType::Box, {0, 0, 4}, {1, 0, 0, 1});
    object(PrimitiveType::Box, {0, 0, 4}, {0, 1, 0, 1});
    ASSERT_TRUE(test::isRed(test::rgb(frame(), 160, 120))) << "listed first, drawn first";
    ground.drawnLast = true;
    const Rgb c = test::rgb(frame(), 160, 120);
    EXPECT_TRUE(c.g > 200 && c.r < 60) << int(c.r) << " " << int(c.g);
}

TEST_F(Renderer, APartBakedAsNotCastingThrowsNoShadow) {
    sunOverGround();
    const auto slab = glm::scale(glm::translate(glm::mat4(1.0f), {-2, 1, 0}), {1, 0.2f, 1});
    eng::MeshRenderer& baked = engine.scene().createObject("baked").addComponent<eng::MeshRenderer>();
    for (const bool casts : {true, false}) {
        eng::MeshBuilder parts;
        parts.add(*eng::Mesh::primitive(PrimitiveType::Box), slab, {1, 0, 0, 1}, casts);
        // A casting part far off, so the mesh always has something for the shadow pass.
        parts.add(*eng::Mesh::primitive(PrimitiveType::Box), glm::translate(glm::mat4(1.0f), {0, -30, 0}),
                  {1, 1, 1, 1}, true);
        baked.mesh = parts.build();
        // As in ObjectsCastShadowsOnTheGround: the slab's shadow falls 21 pixels left of the centre.
        const Rgb ground = test::rgb(frame(), 139, 120);
        if (casts)
            EXPECT_LT(ground.g, 150) << "a casting part shadows the ground";
        else
            EXPECT_GT(ground.g, 150) << "a flat part lets the sun through";
    }
}

// A renderer's own shadow mesh throws its shadow where it lies, and the shown mesh's casting parts
// then throw none.
TEST_F(Renderer, AShadowMeshThrowsTheShadowInsteadOfTheShownMesh) {
    sunOverGround();
    const auto slabAt = [](glm::vec3 at, bool casts) {
        eng::MeshBuilder parts;
        parts.add(*eng::Mesh::primitive(PrimitiveType::Box),
                  glm::scale(glm::translate(glm::mat4(1.0f), at), {1, 0.2f, 1}), {1, 0, 0, 1}, casts);
        return parts.build();
    };
    const glm::vec3 here{-2, 1, 0}, away{0, -30, 0};
    struct Case {
        const char* name;
        bool shownCasts;
        std::shared_ptr<const eng::Mesh> shadow;
        bool shadowed;
    };
    const Case cases[] = {
        {"the shown mesh's own shadow", true, nullptr, true},
        {"a shadow mesh in the same place", false, slabAt(here, true), true},
        {"a shadow mesh far off", true, slabAt(away, true), false},
        {"a shadow mesh with nothing that casts", true, slabAt(here, false), false},
    };
    eng::MeshRenderer& r = engine.scene().createObject("slab").addComponent<eng::MeshRenderer>();
    for (const Case& c : cases) {
        r.mesh = slabAt(here, c.shownCasts);
        r.shadowMesh = c.shadow;
        // As in ObjectsCastShadowsOnTheGround: the slab's shadow falls 21 pixels left of the centre.
        const Rgb ground = test::rgb(frame(), 139, 120);
        if (c.shadowed)
            EXPECT_LT(ground.g, 150) << c.name;
        else
            EXPECT_GT(ground.g, 150) << c.name;
    }
}

struct CasterCase {
    const char* name;
    glm::vec3 casterAt; // of the mesh's casting part, in its space
    int shadowDraws;
};

class Casters : public Renderer, public ::testing::WithParamInterface<CasterCase> {};

// The sun's map is drawn with what throws shadows into it: a wide baked mesh whose casting part lies
// outside the sun's volume is left out of the shadow pass, though the rest of it is in view.
TEST_P(Casters, AreThoseWhoseCastingPartsTheSunsVolumeHolds) {
    camera();
    engine.scene().createObject("sun").addComponent<eng::Light>();
    eng::MeshBuilder parts;
    const eng::Mesh& box = *eng::Mesh::primitive(PrimitiveType::Box);
    parts.add(box, glm::translate(glm::mat4(1.0f), {0, 0, 4}), {1, 0, 0, 1}, false);
    parts.add(box, glm::translate(glm::mat4(1.0f), GetParam().casterAt), {1, 1, 1, 1}, true);
    eng::MeshRenderer& baked = engine.scene().createObject("baked").addComponent<eng::MeshRenderer>();
    baked.mesh = parts.build();
    baked.material.unlit = true;
    const eng::Picture& p = frame();
    EXPECT_TRUE(test::isRed(test::rgb(p, 160, 120))) << "the part in view is drawn";
    EXPECT_EQ(stats().instances, 1);
    EXPECT_EQ(stats().shadowDrawCalls, GetParam().shadowDraws);
}

INSTANTIATE_TEST_SUITE_P(Cases, Casters,
                         ::testing::Values(CasterCase{"beside_the_visible_part", {2, 0, 4}, 1},
                                           CasterCase{"far_out_to_the_side", {600, 0, 4}, 0},
                                           CasterCase{"far_ahead", {0, 0, 900}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HiddenCase {
    const char* name;
    std::function<void(eng::MeshRenderer&, eng::GameObject& parent)> change;
};

class Hidden : public Renderer, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(Hidden, IsNotDrawn) {
    camera();
    eng::GameObject& parent = engine.scene().createObject("parent");
    eng::MeshRenderer& box = object(PrimitiveType::Box, {0, 0, 3}, {1, 0, 0, 1}, true, &parent.transform());
    ASSERT_TRUE(test::isRed(test::rgb(frame(), 160, 120))) << "visible to begin with";
    GetParam().change(box, parent);
    const eng::Picture& p = frame();
    EXPECT_FALSE(test::isRed(test::rgb(p, 160, 120)));
    EXPECT_EQ(stats().instances, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hidden,
    ::testing::Values(
        HiddenCase{"inactive_object",
                   [](eng::MeshRenderer& r, eng::GameObject&) { r.gameObject().setActive(false); }},
        HiddenCase{"inactive_parent", [](eng::MeshRenderer&, eng::GameObject& p) { p.setActive(false); }},
        HiddenCase{"disabled_renderer", [](eng::MeshRenderer& r, eng::GameObject&) { r.setEnabled(false); }},
        HiddenCase{"destroyed_this_frame",
                   [](eng::MeshRenderer& r, eng::GameObject&) { r.scene().destroy(r.gameObject()); }},
        HiddenCase{"no_mesh", [](eng::MeshRenderer& r, eng::GameObject&) { r.mesh.reset(); }},
        HiddenCase{"zero_scale",
                   [](eng::MeshRenderer& r, eng::GameObject&) { r.transform().setLocalScale(glm::vec3(0)); }},
        HiddenCase{"behind_the_camera",
                   [](eng::MeshRenderer& r, eng::GameObject&) {
                       r.transform().setLocalPosition({0, 0, -3});
                   }},
        // Its bounding sphere, 50 m across, reaches into the view; its box does not.
        HiddenCase{"long_and_thin_behind_the_camera",
                   [](eng::MeshRenderer& r, eng::GameObject&) {
                       r.transform().setLocalPosition({0, 0, -3});
                       r.transform().setLocalScale({100, 0.1f, 0.1f});
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The renderer reads the lists the components keep themselves in: one switched off and on again
// must be drawn again, and the camera chosen must follow cameras being switched.
TEST_F(Renderer, AnObjectSwitchedOnAgainIsDrawnAgain) {
    camera();
    eng::MeshRenderer& box = object(PrimitiveType::Box, {0, 0, 3}, {1, 0, 0, 1});
    frame();
    box.gameObject().setActive(false);
    ASSERT_FALSE(test::isRed(test::rgb(frame(), 160, 120)));
    box.gameObject().setActive(true);
    EXPECT_TRUE(test::isRed(test::rgb(frame(), 160, 120)));
    EXPECT_EQ(stats().instances, 1);
}

TEST_F(Renderer, TheDeepestActiveCameraDrawsAndTheFirstOfEquals) {
    camera({0, 1, 0, 1}).depth = 0;
    eng::Camera& deep = camera({0, 0, 1, 1});
    deep.depth = 1;
    camera({1, 0, 0, 1}).depth = 1; // as deep, but made later
    const auto background = [this] { return test::rgb(frame(), 20, 20); };
    EXPECT_GT(background().b, 200);
    deep.gameObject().setActive(false);
    EXPECT_GT(background().r, 200) << "the later one of depth 1 is the deepest left";
    deep.gameObject().setActive(true);
    EXPECT_GT(background().b, 200) << "back on, the first of equals draws again";
}

TEST_F(Renderer, ARoundThingStaysRoundWhateverTheWindowsShape) {
    camera();
    object(PrimitiveType::Sphere, {0, 0, 4}, {1, 0, 0, 1});
    for (const glm::ivec2 size : {glm::ivec2(400, 200), glm::ivec2(200, 400)}) {
        ASSERT_TRUE(engine.screen().setResolution(size.x, size.y, false));
        const eng::Picture& p = frame();
        ASSERT_EQ(p.size, size);
        const Rect blob = test::boundsOf(p, test::isRed);
        ASSERT_FALSE(blob.empty());
        EXPECT_NEAR(static_cast<double>(blob.width()) / blob.height(), 1.0, 0.08) << size.x << "x" << size.y;
        // The vertical field of view (60 degrees) fixes the height a 1 m ball 4 m away takes up.
        const double expected = size.y * std::tan(std::asin(0.5 / 4.0)) / std::tan(glm::radians(30.0));
        EXPECT_NEAR(blob.height(), expected, 4.0) << size.x << "x" << size.y;
    }
}

TEST_F(Renderer, TheFacesTowardTheCameraAreDrawnAndLit) {
    camera();
    eng::GameObject& sun = engine.scene().createObject("sun");
    sun.addComponent<eng::Light>().shadows = false; // shining along +z, from behind the camera
    object(PrimitiveType::Box, {0, 0, 4}, {0.7f, 0.7f, 0.7f, 1}, false);
    const Rgb front = test::rgb(frame(), 160, 120);
    // Lit head-on the face is near full brightness; the far face seen from inside would get ambient only.
    EXPECT_GT(front.r, 200) << front.r;
}

TEST_F(Renderer, ObjectsCastShadowsOnTheGround) {
    ASSERT_NEAR(sunOverGround().direction().x, std::sqrt(0.5f), 1e-4f);
    eng::MeshRenderer& box = object(PrimitiveType::Box, {-2, 1, 0}, {1, 0, 0, 1}, false);
    box.transform().setLocalScale({1, 0.2f, 1});
    // Its shadow falls 1 m toward +x, on ground the camera sees past the box: x = -1 is 21 pixels
    // left of the centre at this height.
    const Rgb shadowed = test::rgb(frame(), 139, 120);
    box.castShadows = false;
    const Rgb sunny = test::rgb(frame(), 139, 120);
    EXPECT_GT(sunny.g, shadowed.g + 60) << "shadowed " << shadowed.g << ", lit " << sunny.g;
}

// A mesh in the picture once is drawn with its object's data in uniforms, and with a second object of
// the same mesh as instances: the two ways must draw it alike, turned, stretched, coloured, lit or
// not, with its shadow.
TEST_F(Renderer, AMeshDrawnOnceLooksAsWhenDrawnAsOneOfMany) {
    sunOverGround();
    const auto place = [](eng::MeshRenderer& r) {
        r.transform().setLocalEulerAngles({20, 35, 10});
        r.transform().setLocalScale({1.2f, 0.6f, 0.8f});
        return &r;
    };
    eng::MeshRenderer* box = place(object(PrimitiveType::Box, {2, 1, 0}, {0.9f, 0.5f, 0.2f, 1}, false));
    // The right half of the picture holds the box and its shadow; a twin stays in the left half.
    const test::Rect right{165, 0, 320, 240};
    for (const bool unlit : {false, true}) {
        box->material.unlit = unlit;
        const eng::Picture alone = frame();
        const int draws = stats().drawCalls;
        eng::MeshRenderer* twin = place(object(PrimitiveType::Box, {-3, 1, 0}, {0.9f, 0.5f, 0.2f, 1}, false));
        twin->material.unlit = unlit;
        const eng::Picture& many = frame();
        EXPECT_EQ(stats().drawCalls, draws) << "the twin joins the box's draws";
        EXPECT_GT(test::fraction(alone, right, [](const Rgb& c) { return c.r > c.b + 60; }), 0.01)
            << "the box is in view";
        int worst = 0;
        for (int y = right.y0; y < right.y1; ++y)
            for (int x = right.x0; x < right.x1; ++x)
                worst = std::max(worst, test::rgb(alone, x, y).distance(test::rgb(many, x, y)));
        EXPECT_LE(worst, 3) << (unlit ? "unlit" : "lit");
        engine.scene().destroy(twin->gameObject());
    }
}

TEST_F(Renderer, MultisamplingSoftensEdgesAtTheNearestSupportedCount) {
    camera();
    object(PrimitiveType::Box, {0, 0, 3}, {1, 1, 1, 1}).transform().setLocalEulerAngles({0, 0, 27});
    const auto greys = [](const eng::Picture& p) {
        return test::fraction(p, {0, 0, p.size.x, p.size.y},
                              [](const Rgb& c) { return c.r > 20 && c.r < 235; });
    };
    engine.render().antiAliasing = 0;
    const double hard = greys(frame());
    EXPECT_EQ(stats().samples, 0);
    EXPECT_LT(hard, 0.0005);
    const int max = desktop->renderer().maxSamples();
    for (const int requested : {2, 3, 4, 8, 16}) {
        engine.render().antiAliasing = requested;
        const double soft = greys(frame());
        EXPECT_EQ(stats().samples, eng::supportedSamples(requested, max)) << requested;
        if (stats().samples > 0) {
            EXPECT_GT(soft, 0.002) << requested << " samples leave hard edges";
        }
    }
}

TEST_F(Renderer, SkyIsAGradientAndASolidClearIsExact) {
    eng::Camera& cam = camera({0.2f, 0.4f, 0.6f, 1});
    const eng::Picture& solid = frame();
    const Rgb c = test::rgb(solid, 10, 10);
    EXPECT_NEAR(c.r, 51, 1);
    EXPECT_NEAR(c.g, 102, 1);
    EXPECT_NEAR(c.b, 153, 1);
    cam.clear = eng::Camera::Clear::Sky;
    const eng::Picture& sky = frame();
    const Rgb top = test::average(sky, {0, 0, 320, 10});
    const Rgb horizon = test::average(sky, {0, 115, 320, 125});
    const Rgb below = test::average(sky, {0, 230, 320, 240});
    EXPECT_GT(horizon.distance(top), 60);
    EXPECT_GT(top.b - top.r, horizon.b - horizon.r) << "the zenith is bluer than the horizon";
    EXPECT_GT(horizon.distance(below), 30);
}

struct Square : eng::Overlay {
    void drawOverlay(eng::Engine&) override {
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(40, 40),
                                                      IM_COL32(255, 0, 255, 255));
    }
};

TEST_F(Renderer, OverlaysDrawOverTheSceneInTheSameImGuiFrame) {
    camera();
    object(PrimitiveType::Plane, {0, 0, 5}, {1, 0, 0, 1}).transform().setLocalEulerAngles({-90, 0, 0});
    Square square;
    engine.overlays().add(square);
    const eng::Picture& p = frame();
    const Rgb over = test::rgb(p, 20, 20);
    EXPECT_EQ(over.r, 255);
    EXPECT_EQ(over.g, 0);
    EXPECT_EQ(over.b, 255);
    EXPECT_TRUE(test::isRed(test::rgb(p, 160, 120)));
    engine.overlays().remove(square);
    EXPECT_TRUE(test::isRed(test::rgb(frame(), 20, 20)));
}

TEST_F(Renderer, TheUiToolkitIsDrawnInTheFontItIsMeasuredWith) {
    open(640, 360); // the UI's 1280 x 720 reference at half scale
    camera();
    auto& root = engine.scene().createObject("Root").addComponent<eng::ui::UiRoot>();
    eng::GameObject& panel = engine.scene().createObject("Panel", &root.transform());
    auto& sprite = panel.addComponent<eng::ui::Sprite>();
    sprite.size = {400, 200};
    sprite.offset = {-300, 0};
    sprite.color = {0, 1, 0, 1};
    eng::GameObject& title = engine.scene().createObject("Title", &root.transform());
    auto& label = title.addComponent<eng::ui::Label>();
    label.size = {600, 100};
    label.offset = {300, 0};
    label.fontSize = 60;
    label.setText("BOOST RUN");
    const eng::Picture& p = frame();

    const auto green = [](const Rgb& c) { return c.g > 200 && c.r < 40 && c.b < 40; };
    const Rect panelPx = test::boundsOf(p, green);
    EXPECT_NEAR(panelPx.width(), 200, 2);
    EXPECT_NEAR(panelPx.height(), 100, 2);
    EXPECT_NEAR(panelPx.x0, 320 - 150 - 100, 2);

    const eng::ui::TextMeasure& measure = engine.ui().textMeasure();
    EXPECT_LT(measure.width("iiii", 30), measure.width("WWWW", 30)) << "the real font, not a fixed advance";
    const Rect ink = test::boundsOf(p, [](const Rgb& c) { return c.r > 128 && c.g > 128 && c.b > 128; });
    const float advance = measure.width("BOOST RUN", 30);
    EXPECT_GT(ink.width(), advance * 0.85f);
    EXPECT_LT(ink.width(), advance * 1.02f);
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 320 + 150, 4) << "centred in its box";

    // The atlas lives on the GPU only, as one channel read as white with its alpha: the glyphs' cores
    // are the label's white, not tinted by how that channel is read.
    EXPECT_EQ(ImGui::GetIO().Fonts->TexPixelsAlpha8, nullptr);
    EXPECT_EQ(ImGui::GetIO().Fonts->TexPixelsRGBA32, nullptr);
    EXPECT_TRUE(ImGui::GetIO().Fonts->ConfigData.empty()) << "the font files' bytes are let go";
    int white = 0;
    for (int y = ink.y0; y < ink.y1; ++y)
        for (int x = ink.x0; x < ink.x1; ++x) {
            const Rgb c = test::rgb(p, x, y);
            white += c.r == 255 && c.g == 255 && c.b == 255 ? 1 : 0;
        }
    EXPECT_GT(white, 100);
}

// A sphere seen small is sent as a coarser mesh, chosen by its size on screen, yet covers the pixels
// of the circle it stands for.
TEST_F(Renderer, ASphereSeenSmallIsDrawnCoarserAndStaysRound) {
    struct Case {
        float distance;
        int level;
    };
    // 320 x 240 at 60 degrees: 208 pixels per metre at 1 m, and the sphere's bounding radius is 0.87 m.
    const Case cases[] = {{3.0f, 0}, {12.0f, 1}, {40.0f, 2}};
    camera();
    eng::MeshRenderer& sphere = object(PrimitiveType::Sphere, {0, 0, 0}, {1, 0, 0, 1});
    sphere.castShadows = false;
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.distance) + " m");
        sphere.transform().setLocalPosition({0, 0, c.distance});
        const eng::Picture& p = frame();
        EXPECT_EQ(
            stats().triangles,
            static_cast<std::int64_t>(eng::Mesh::primitive(PrimitiveType::Sphere, c.level)->triangleCount()));
        const double f = 120.0 / std::tan(glm::radians(30.0));
        const double radius = f * 0.5 / std::sqrt(c.distance * c.distance - 0.25);
        int red = 0;
        for (int y = 0; y < p.size.y; ++y)
            for (int x = 0; x < p.size.x; ++x)
                red += test::isRed(test::rgb(p, x, y)) ? 1 : 0;
        const double circle = 3.14159265 * radius * radius;
        // Within the pixels along its rim: the outline strays by under half a pixel.
        EXPECT_NEAR(red, circle, 0.5 * 2.0 * 3.14159265 * radius + 2.0);
    }
}

TEST_F(Renderer, WithoutACameraOnlyTheBackdropAndOverlays) {
    object(PrimitiveType::Box, {0, 0, 3}, {1, 0, 0, 1});
    Square square;
    engine.overlays().add(square);
    const eng::Picture& p = frame();
    EXPECT_FALSE(stats().cameraFound);
    EXPECT_EQ(stats().drawCalls, 0);
    EXPECT_EQ(test::rgb(p, 20, 20).g, 0);
    EXPECT_FALSE(test::isRed(test::rgb(p, 160, 120)));
}

} // namespace
