// What the renderer's lists hold as components are made, switched off and on, and destroyed: only
// what is switched on, always in scene order, whatever order things come back in.
#include "platform/anim/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/draw_registry.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Collects the owning objects' names in the order forEach visits the list, so comparing the result
// checks order as well as membership. An object appears once for each T the list holds.
template <typename T> std::vector<std::string> names(const eng::ComponentList<T>& list) {
    std::vector<std::string> out;
    list.forEach([&out](T& c) { out.push_back(c.gameObject().name()); });
    return out;
}

// The members are built in the order they are declared: the scene needs the time and the registry
// needs the scene, so reordering them would hand out references to members not yet built. The
// registry exists before any component here, so these tests cover how it follows changes; the last
// test covers a registry made afterwards.
class DrawRegistryTest : public ::testing::Test {
protected:
    eng::Time time;
    eng::Scene scene{time};
    eng::DrawRegistry draws{scene};

    // The name goes on the object because names() reads it back from there. Successive calls
    // without a parent give the scene order the tests expect.
    eng::MeshRenderer& mesh(const std::string& name, eng::Transform* parent = nullptr) {
        return scene.createObject(name, parent).addComponent<eng::MeshRenderer>();
    }
    std::vector<std::string> meshes() const { return names(draws.meshes()); }
};

// The mesh switched off and on again, "b", sits between two others; "holder" is its parent alone and
// "hidden" an inactive object elsewhere.
struct Switched {
    eng::MeshRenderer& b;
    eng::GameObject& holder;
    eng::GameObject& hidden;
};

// One function does both directions, so the way back undoes exactly what the way out did.
struct SwitchCase {
    const char* name;
    std::function<void(const Switched&, bool on)> set;
};

class SwitchedOff : public DrawRegistryTest, public ::testing::WithParamInterface<SwitchCase> {};

// Creation order sets up the scene order: "holder" is made between "a" and "c", so its child "b"
// is met between them. "hidden" carries no renderer and so never shows up in the list itself.
TEST_P(SwitchedOff, LeavesTheListAndComesBackInSceneOrder) {
    eng::GameObject& hidden = scene.createObject("hidden");
    hidden.setActive(false);
    mesh("a");
    eng::GameObject& holder = scene.createObject("holder");
    eng::MeshRenderer& b = mesh("b", &holder.transform());
    mesh("c");
    ASSERT_THAT(meshes(), ElementsAre("a", "b", "c"));

    const Switched s{b, holder, hidden};
    GetParam().set(s, false);
    EXPECT_THAT(meshes(), ElementsAre("a", "c"));
    GetParam().set(s, true);
    EXPECT_THAT(meshes(), ElementsAre("a", "b", "c")) << "back where a walk over the scene meets it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchedOff,
    ::testing::Values(
        SwitchCase{"inactive_object", [](const Switched& s, bool on) { s.b.gameObject().setActive(on); }},
        SwitchCase{"inactive_parent", [](const Switched& s, bool on) { s.holder.setActive(on); }},
        SwitchCase{"disabled_renderer", [](const Switched& s, bool on) { s.b.setEnabled(on); }},
        SwitchCase{"moved_under_an_inactive_object",
                   [](const Switched& s, bool on) {
                       // Under "hidden" the object is inactive through its parent, though its own
                       // flag is untouched. Going back under "holder" restores its place between
                       // "a" and "c", so the list has to follow the hierarchy, not the order of
                       // switching on.
                       s.b.transform().setParent(&(on ? s.holder : s.hidden).transform(), false);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

struct DestroyCase {
    const char* name;
    std::function<void(eng::MeshRenderer&)> destroy;
};

class Destroyed : public DrawRegistryTest, public ::testing::WithParamInterface<DestroyCase> {};

// Destruction has two stages: destroy() only marks the component, and flushDestroyed() takes it
// off the list. Code that walks the list in between has to check isActiveAndEnabled().
TEST_P(Destroyed, LeavesTheListAtTheEndOfTheFrame) {
    mesh("a");
    eng::MeshRenderer& b = mesh("b");
    mesh("c");
    GetParam().destroy(b);
    // Still listed for the rest of the frame, marked so that the renderer passes over it.
    ASSERT_THAT(meshes(), ElementsAre("a", "b", "c"));
    // Holds for both cases: destroying the whole object and destroying the component alone each
    // switch the renderer off at once.
    EXPECT_FALSE(b.isActiveAndEnabled());

    scene.flushDestroyed();
    EXPECT_THAT(meshes(), ElementsAre("a", "c"));
    mesh("d"); // may reuse the destroyed one's slot; it still comes last
    EXPECT_THAT(meshes(), ElementsAre("a", "c", "d"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Destroyed,
    ::testing::Values(DestroyCase{"object", [](eng::MeshRenderer& r) { r.scene().destroy(r.gameObject()); }},
                      DestroyCase{"component", [](eng::MeshRenderer& r) { r.scene().destroy(r); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Nine of the twelve go off and only 0, 4 and 8 stay, so the list is mostly gaps before anything
// returns.
TEST_F(DrawRegistryTest, ManySwitchedOffAndBackInAnyOrderKeepSceneOrder) {
    std::vector<eng::MeshRenderer*> all;
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        all.push_back(&mesh(std::to_string(i)));
        expected.push_back(std::to_string(i));
    }
    // Most of them off, so the gaps they leave are swept out of the list on the way.
    for (int i = 0; i < 12; ++i)
        if (i % 4 != 0)
            all[i]->gameObject().setActive(false);
    EXPECT_THAT(meshes(), ElementsAre("0", "4", "8"));
    // Going backwards makes appending wrong: 11 belongs after 8, then 10 has to go in between 8
    // and 11, and so on down to 1, which lands between 0 and 4.
    for (int i = 11; i >= 0; --i)
        all[i]->gameObject().setActive(true);
    EXPECT_EQ(meshes(), expected);
    // size() is checked apart from the walk, so a leftover gap or a double entry in the count
    // would show even when the names are right.
    EXPECT_EQ(draws.meshes().size(), 12u);
}

TEST_F(DrawRegistryTest, AComponentAddedLaterToAnOlderObjectComesWithThatObject) {
    eng::GameObject& first = scene.createObject("first");
    mesh("second");
    // This renderer is the newer of the two but sits on the older object; ordering by when
    // components were added would give "second", "first".
    first.addComponent<eng::MeshRenderer>();
    EXPECT_THAT(meshes(), ElementsAre("first", "second"));
}

TEST_F(DrawRegistryTest, ABuildBatchIsListedWhenItCloses) {
    {
        // The inner braces matter: the batch closes when it goes out of scope, and only then is
        // "built" switched on.
        eng::Scene::BuildBatch batch(scene);
        mesh("built");
        EXPECT_THAT(meshes(), IsEmpty()) << "not switched on before its builder is done";
    }
    EXPECT_THAT(meshes(), ElementsAre("built"));
}

// Builds its own scene instead of using the fixture, whose registry exists from the start. Here
// the registry has to find components that were switched on before it was there.
TEST(DrawRegistry, MadeAfterItsSceneTakesInWhatIsSwitchedOnThere) {
    eng::Time time;
    eng::Scene scene(time);
    eng::GameObject& sun = scene.createObject("sun");
    sun.addComponent<eng::Light>();
    eng::GameObject& look = scene.createObject("look");
    look.addComponent<eng::Camera>();
    look.addComponent<eng::MeshRenderer>();
    scene.createObject("smoke").addComponent<eng::ParticleSystem>();
    eng::GameObject& off = scene.createObject("off");
    off.addComponent<eng::MeshRenderer>();
    off.addComponent<eng::Camera>();
    // Switched off before the registry is made, so it must be skipped at first and yet be picked
    // up by both lists when it comes on later.
    off.setActive(false);

    eng::DrawRegistry draws(scene);
    EXPECT_THAT(names(draws.meshes()), ElementsAre("look"));
    EXPECT_THAT(names(draws.cameras()), ElementsAre("look"));
    EXPECT_THAT(names(draws.lights()), ElementsAre("sun"));
    EXPECT_THAT(names(draws.particles()), ElementsAre("smoke"));
    off.setActive(true);
    EXPECT_THAT(names(draws.meshes()), ElementsAre("look", "off"));
    EXPECT_THAT(names(draws.cameras()), ElementsAre("look", "off"));
}

} // namespace
