// A steady frame of the demo scene allocates nothing from the game's side: the renderer reuses its
// buffers (the particles' too), the input its queues, the desktop its picture. (The counter replaces operator
// new, so this test has its own executable.)
#include "content/dev/dev_scenes.h"
#include "content/scenes.h"
#include "support/allocation_counter.h"
#include "support/gl_fixture.h"

namespace {

class SteadyFrame : public test::GlTest {};

TEST_F(SteadyFrame, TheDemoSceneDrawsWithoutAllocating) {
    content::registerScenes(engine.scenes());
    ASSERT_TRUE(engine.start(content::kRenderTestScene));
    for (int i = 0; i < 5; ++i) // buffers grow to size; shaders compile on first use
        engine.runFrame(1.0 / 60.0);
    const test::AllocationCounter counter;
    for (int i = 0; i < 20; ++i)
        engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(counter.count(), 0) << "allocations in 20 steady frames";
    EXPECT_EQ(stats().instances, 507);
    EXPECT_GT(stats().particles, 100) << "the plume's particles are drawn in those frames";
}

} // namespace
