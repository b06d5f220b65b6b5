/*
 * Checks that a handle resolves to its object or component until deferred destruction is carried
 * out, and to null from then on. Calling destroy only marks the target; flushDestroyed removes it,
 * so the tests look at the handles on both sides of that call. A reused slot must not revive an
 * old handle.
 */
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

namespace {

class Marker : public eng::Component {};

TEST(Handle, GoesStaleWhenDestructionTakesEffect) {
    eng::Time time;
    eng::Scene scene(time);
    eng::GameObject& object = scene.createObject("target");
    Marker& marker = object.addComponent<Marker>();
    eng::Handle<eng::GameObject> objectHandle(&object);
    eng::Handle<Marker> markerHandle(&marker);

    scene.destroy(object);
    EXPECT_EQ(objectHandle.get(), &object) << "destruction is deferred to the end of the frame";
    // Destroying an object marks its components at once too.
    EXPECT_TRUE(marker.isDestroying());
    // From here on the references object and marker dangle, so only the handles may be used.
    scene.flushDestroyed();
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(markerHandle);

    // The freed slot is reused by a new object; the old handle must not see it.
    eng::GameObject& reused = scene.createObject("reused");
    EXPECT_FALSE(objectHandle);
    EXPECT_EQ(eng::Handle<eng::GameObject>(&reused).get(), &reused);
}

TEST(Handle, ComponentDestroyedAloneLeavesItsObject) {
    eng::Time time;
    eng::Scene scene(time);
    eng::GameObject& object = scene.createObject("target");
    Marker& first = object.addComponent<Marker>();
    Marker& second = object.addComponent<Marker>();
    eng::Handle<Marker> firstHandle(&first);
    scene.destroy(first);
    // Lookup skips the marked first component even before the flush, while its handle is only
    // required to be empty afterwards.
    EXPECT_EQ(object.getComponent<Marker>(), &second) << "a component being destroyed is not found";
    scene.flushDestroyed();
    EXPECT_FALSE(firstHandle);
    EXPECT_EQ(object.components().size(), 1u);
    EXPECT_EQ(eng::Handle<eng::GameObject>(&object).get(), &object);
}

TEST(Handle, EmptyHandleIsNull) {
    eng::Handle<Marker> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), nullptr);
}

} // namespace
