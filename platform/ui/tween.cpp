#include "platform/ui/tween.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/widget.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

float evaluateCurve(Curve curve, const std::vector<float>& samples, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (curve) {
    case Curve::Linear:
        return t;
    case Curve::EaseIn:
        return t * t;
    case Curve::EaseOut:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Curve::EaseInOut:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Curve::Custom: {
        if (samples.size() < 2)
            return t;
        const float x = t * static_cast<float>(samples.size() - 1);
        const std::size_t i = std::min(static_cast<std::size_t>(x), samples.size() - 2);
        const float f = x - static_cast<float>(i);
        return samples[i] + (samples[i + 1] - samples[i]) * f;
    }
    }
    return t;
}

Widget* Tween::targetWidget() {
    // Chosen once: a target that is destroyed later must not hand the tween to this object's widget.
    if (!m_targetChosen) {
        m_targetChosen = true;
        if (!target)
            target = gameObject().getComponent<Widget>();
    }
    return target.get();
}

void Tween::playForward() {
    direction = TweenDirection::Forward;
    setEnabled(true);
}

void Tween::playReverse() {
    direction = TweenDirection::Reverse;
    setEnabled(true);
}

void Tween::resetToBeginning() {
    m_factor = direction == TweenDirection::Forward ? 0.0f : 1.0f;
    m_delayArmed = false;
    m_skipFrame = scene().time().frameCount();
    sample(m_factor);
}

void Tween::sample(float factor) {
    apply(evaluateCurve(curve, customCurve, factor));
}

void Tween::onEnable() {
    // Play started during a frame (a click, another component's update): most of that frame went by
    // before it, so that frame does not move it. Started between frames, the next frame counts.
    m_skipFrame = scene().time().frameCount();
}

void Tween::onUpdate() {
    const Time& time = scene().time();
    const bool startFrame = time.frameCount() == m_skipFrame;
    advance(startFrame ? 0.0f : ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime());
}

void Tween::advance(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    if (!m_delayArmed) {
        m_delayArmed = true;
        m_delayLeft = std::max(0.0f, delay);
    }
    if (m_delayLeft > 0.0f) {
        m_delayLeft -= seconds;
        if (m_delayLeft > 0.0f)
            return;
        seconds = -m_delayLeft; // the part of this frame after the delay moves it
        m_delayLeft = 0.0f;
    }

    const bool forward = direction == TweenDirection::Forward;
    if (duration <= 0.0f) {
        m_factor = forward ? 1.0f : 0.0f;
    } else {
        m_factor += (forward ? seconds : -seconds) / duration;
    }

    switch (style) {
    case TweenStyle::Once:
        if (forward ? m_factor >= 1.0f : m_factor <= 0.0f) {
            m_factor = forward ? 1.0f : 0.0f;
            sample(m_factor);
            setEnabled(false);
            onFinished();
            return;
        }
        break;
    case TweenStyle::Loop:
        if (duration > 0.0f)
            m_factor -= std::floor(m_factor);
        break;
    case TweenStyle::PingPong:
        if (duration > 0.0f && (m_factor > 1.0f || m_factor < 0.0f)) {
            // Reflect at the end it passed, possibly more than once in a long frame.
            const float cycles = std::floor(m_factor);
            float rest = m_factor - cycles;
            const bool odd = static_cast<long long>(std::fabs(cycles)) % 2 == 1;
            // Passing 1 (or 0 going back) an odd number of times reverses the way it moves.
            if (m_factor > 1.0f) {
                m_factor = odd ? 1.0f - rest : rest;
                if (odd)
                    direction = TweenDirection::Reverse;
            } else {
                m_factor = odd ? 1.0f - rest : rest;
                if (odd)
                    direction = TweenDirection::Forward;
            }
        }
        break;
    }
    sample(m_factor);
}

void TweenColor::apply(float t) {
    if (Widget* w = targetWidget())
        w->color = from + (to - from) * t;
}

void TweenAlpha::apply(float t) {
    if (Widget* w = targetWidget())
        w->color.a = from + (to - from) * t;
}

void TweenScale::apply(float t) {
    if (Widget* w = targetWidget())
        w->scale = from + (to - from) * t;
}

void TweenPosition::apply(float t) {
    if (Widget* w = targetWidget())
        w->offset = from + (to - from) * t;
}

} // namespace eng::ui
