// The scripted source reaches components through the engine's input phase, at the frames asked.
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs scripted input events through whole engine frames and checks what reaches the input state
// and a component's update. The script is registered as an engine system, so its events enter the
// input state inside runFrame, before components update, and not when they are queued. Watcher
// turns the edges and pointer events it finds into lines with the frame number, and comparing the
// whole list fixes both the frame and the order.
class Watcher : public eng::Component {
public:
    std::vector<std::string> seen;
    void onUpdate() override {
        const eng::Input& in = engine()->input();
        const std::string frame = std::to_string(scene().time().frameCount());
        if (in.getButtonDown(eng::Button::Fire1))
            seen.push_back(frame + " down");
        if (in.getButtonUp(eng::Button::Fire1))
            seen.push_back(frame + " up");
        // Anything but Down is written as up, which is enough while the script sends neither moves
        // nor cancels.
        for (const eng::PointerEvent& e : in.pointerEvents())
            seen.push_back(frame +
                           (e.phase == eng::PointerEvent::Phase::Down ? " pointer down" : " pointer up"));
    }
};

TEST(ScriptedInput, EventsArriveAtTheirFramesInOrder) {
    eng::Engine engine;
    eng::ScriptedInput script;
    engine.addSystem(script);
    Watcher& w = engine.scene().createObject("w").addComponent<Watcher>();
    // Queued with the later frame first: the frame number decides, not the order of the calls.
    script.atFrame(4, eng::InputEvent::buttonUp(eng::Button::Fire1, eng::InputSource::Script));
    script.atFrame(2, eng::InputEvent::buttonDown(eng::Button::Fire1, eng::InputSource::Script));
    // Without a frame number these go to the next frame, number 1. Both fall into it, so Fire1 has
    // a down and an up edge there.
    script.pointerDown({10, 10});
    script.pointerUp({10, 10});
    for (int i = 0; i < 5; ++i)
        engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(w.seen, (std::vector<std::string>{"1 down", "1 up", "1 pointer down", "1 pointer up", "2 down",
                                                "4 up"}));
    EXPECT_EQ(script.pending(), 0u);
}

TEST(ScriptedInput, PressesFromTheScriptAndTheKeyboardAreHeldApart) {
    eng::Engine engine;
    eng::ScriptedInput script;
    engine.addSystem(script);
    script.press(eng::Button::Fire1);
    engine.runFrame(1.0 / 60.0);
    engine.input().apply(eng::InputEvent::buttonUp(eng::Button::Fire1, eng::InputSource::Keyboard));
    EXPECT_TRUE(engine.input().getButton(eng::Button::Fire1)) << "a key that was never pressed ends nothing";
    script.release(eng::Button::Fire1);
    engine.runFrame(1.0 / 60.0);
    EXPECT_FALSE(engine.input().getButton(eng::Button::Fire1));
    EXPECT_TRUE(engine.input().getButtonUp(eng::Button::Fire1));
}

TEST(ScriptedInput, HeadlessPointersMapToTheUiByTheScreenTheGameSet) {
    eng::Engine engine;
    eng::ScriptedInput script;
    engine.addSystem(script);
    engine.input().setUiReferenceHeight(720.0f);
    // With no window, this size takes its place in the mapping: 960 * 720 / 1080 is 640.
    ASSERT_TRUE(engine.screen().setResolution(1920, 1080, false));
    script.pointerDown({960, 540});
    engine.runFrame(1.0 / 60.0);
    ASSERT_EQ(engine.input().pointerEvents().size(), 1u);
    EXPECT_FLOAT_EQ(engine.input().pointerEvents()[0].ui.x, 640.0f);
    EXPECT_FLOAT_EQ(engine.input().pointerEvents()[0].ui.y, 360.0f);
}

} // namespace
