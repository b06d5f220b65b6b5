// Overlays draw by layer, and adding or removing one while they draw is safe.
#include "platform/engine/engine.h"
#include "platform/render/overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes its name to a log shared by all overlays of a test, so the log shows the drawing order.
// The name is logged before during runs, so an overlay that changes the list is still recorded.
struct Named : eng::Overlay {
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> during;
    Named(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
    void drawOverlay(eng::Engine&) override {
        log.push_back(name);
        if (during)
            during();
    }
};

TEST(Overlays, ByLayerThenInTheOrderAdded) {
    eng::Engine engine;
    std::vector<std::string> log;
    Named ui(log, "ui"), hud(log, "hud"), debug(log, "debug");
    // Added first but on the highest layer, so it must come last; "ui" and "hud" share layer 0 and
    // keep the order they were added in.
    engine.overlays().add(debug, 100);
    engine.overlays().add(ui, 0);
    engine.overlays().add(hud, 0);
    engine.overlays().drawAll(engine);
    EXPECT_EQ(log, (std::vector<std::string>{"ui", "hud", "debug"}));
}

TEST(Overlays, ChangesWhileDrawingTakeEffectSafely) {
    eng::Engine engine;
    std::vector<std::string> log;
    Named first(log, "first"), second(log, "second"), late(log, "late");
    first.during = [&] {
        engine.overlays().remove(second);
        engine.overlays().add(late, -5); // lands before the one drawing: starts next frame
    };
    engine.overlays().add(first);
    engine.overlays().add(second);
    engine.overlays().drawAll(engine);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    // Both changes have already been applied: "second" is out and "late" is in, though not yet
    // drawn.
    EXPECT_EQ(engine.overlays().size(), 2u);
    log.clear();
    // Cleared so that the second frame draws the list as it stands instead of changing it again.
    first.during = nullptr;
    engine.overlays().drawAll(engine);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "first"}));
}

} // namespace
