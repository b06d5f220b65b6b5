// Animations of a widget's colour, alpha, scale and position from one value to another. Being
// enabled is what plays a tween (disabled is paused): resetToBeginning() then enable, or
// playForward() / playReverse(). A once-style tween disables itself at its end and then calls its
// onFinished callbacks.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/event.h"
#include "platform/ui/geometry.h"

#include <cstdint>
#include <vector>

namespace eng::ui {

class Widget;

enum class Curve { Linear, EaseIn, EaseOut, EaseInOut, Custom };
enum class TweenStyle { Once, Loop, PingPong };
enum class TweenDirection { Forward, Reverse };

// The eased value of `curve` at t in 0..1. A custom curve is `samples` evenly spaced from t = 0 to
// t = 1 and read with linear interpolation (fewer than two samples: linear).
float evaluateCurve(Curve curve, const std::vector<float>& samples, float t);

class Tween : public Component {
public:
    float duration = 1.0f; // seconds; 0 jumps to the end
    float delay = 0.0f;    // seconds before the first movement after a reset
    Curve curve = Curve::Linear;
    std::vector<float> customCurve;
    TweenStyle style = TweenStyle::Once;
    // The way it plays now; a ping-pong flips it at each end.
    TweenDirection direction = TweenDirection::Forward;
    // Runs on real time, so it still plays while the game is paused with a time scale of 0.
    bool ignoreTimeScale = false;

    Event<> onFinished;

    // Enable and play towards `to` (forward) or `from` (reverse) from where it stands.
    void playForward();
    void playReverse();
    // Back to the start of the current direction (from for forward, to for reverse), applied at once,
    // with the delay to wait again. Does not enable.
    void resetToBeginning();
    // Applies the value at `factor` (0..1, before the curve) without moving the play position.
    void sample(float factor);
    // The play position, 0 at `from` and 1 at `to`.
    float factor() const { return m_factor; }

    // Moves the play position by `seconds`; the engine calls it with the frame time every frame.
    void advance(float seconds);

protected:
    // Applies the value for the eased position `t` (0 at from, 1 at to; may overshoot with a custom
    // curve).
    virtual void apply(float t) = 0;
    // The widget on this object, unless `target` names another.
    Widget* targetWidget();

    void onEnable() override;
    void onUpdate() override;

public:
    Handle<Widget> target;

private:
    float m_factor = 0.0f;
    float m_delayLeft = 0.0f;
    bool m_delayArmed = false;
    std::uint64_t m_skipFrame = ~std::uint64_t{0};
    bool m_targetChosen = false;
};

class TweenColor : public Tween {
public:
    Color from{1.0f};
    Color to{1.0f};

protected:
    void apply(float t) override;
};

// The widget colour's alpha.
class TweenAlpha : public Tween {
public:
    float from = 1.0f;
    float to = 1.0f;

protected:
    void apply(float t) override;
};

class TweenScale : public Tween {
public:
    glm::vec2 from{1.0f};
    glm::vec2 to{1.0f};

protected:
    void apply(float t) override;
};

// The widget's offset from its anchor.
class TweenPosition : public Tween {
public:
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};

protected:
    void apply(float t) override;
};

} // namespace eng::ui
