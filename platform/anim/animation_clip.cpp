/*
 * Builds keyframe curves and reads them at a given time. position, rotation and scale pass each
 * key through accept, then insertKey places it in the curve for its path, keeping times rising
 * with none twice; the lookups rely on that order. sample finds the two keys around a time with
 * bracket and blends them. A hint belongs to one list of keys, and those keys must not change
 * under a rotation hint, which stores the turn between two of them.
 */
#include "platform/anim/animation_clip.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <typename T> void insertKey(std::vector<Keyframe<T>>& keys, float time, const T& value) {
    // Finds the first key not earlier than `time`: either the one to overwrite or the place to
    // insert. A NaN time would break this ordering, which is why accept runs first.
    auto at = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const Keyframe<T>& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == time)
        at->value = value;
    else
        keys.insert(at, Keyframe<T>{time, value});
}

// The index of the first key after `time`, trying `hint` and the one after it before a search.
template <typename T>
std::size_t firstAfter(const std::vector<Keyframe<T>>& keys, float time, std::size_t hint) {
    const std::size_t n = keys.size();
    // Playing forward mostly stays in one gap or enters the next, so two tries usually do. A hint
    // beyond the end skips the loop, and a jump back, as when a loop restarts, falls through to
    // the search. hi == n is tested before keys[hi] is read.
    for (std::size_t hi = hint; hi <= n && hi <= hint + 1; ++hi)
        if ((hi == 0 || keys[hi - 1].time <= time) && (hi == n || time < keys[hi].time))
            return hi;
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Keyframe<T>& k) { return t < k.time; });
    return static_cast<std::size_t>(after - keys.begin());
}

// The pair of keys around `time` and the fraction between them; `hint` holds the first key after.
template <typename T>
void bracket(const std::vector<Keyframe<T>>& keys, float time, std::size_t& hint, std::size_t& lo,
             std::size_t& hi, float& f) {
    hi = hint = firstAfter(keys, time, hint);
    if (hi == 0) {
        lo = hi = 0;
        f = 0.0f;
        return;
    }
    // At or past the last key both indices name it, so the blend returns its value. A single key
    // is covered by this case and the one above.
    if (hi == keys.size()) {
        lo = hi = keys.size() - 1;
        f = 0.0f;
        return;
    }
    lo = hi - 1;
    const float span = keys[hi].time - keys[lo].time;
    // With keys at 0, 1 and 3, a time of 1.5 has hi = 2 and lo = 1, so f = 0.5 / 2 = 0.25.
    f = span > 0.0f ? (time - keys[lo].time) / span : 0.0f;
}

} // namespace

AnimationClip::AnimationClip(std::string name, WrapMode wrap) : m_name(std::move(name)), m_wrap(wrap) {}

bool AnimationClip::accept(float time, bool finiteValue) const {
    if (std::isfinite(time) && time >= 0.0f && finiteValue)
        return true;
    log::warn("animation: clip '{}' refused a key at time {} (negative or not finite)", m_name, time);
    return false;
}

TransformCurve& AnimationClip::curve(std::string_view path) {
    for (TransformCurve& c : m_curves)
        if (c.path == path)
            return c;
    m_curves.push_back(TransformCurve{std::string(path), {}, {}, {}});
    return m_curves.back();
}

AnimationClip& AnimationClip::position(std::string_view path, float time, const glm::vec3& value) {
    // Checked before curve() is called, so a refused key does not leave an empty curve behind or
    // lengthen the clip.
    if (accept(time, finite(value))) {
        insertKey(curve(path).position, time, value);
        m_length = std::max(m_length, time);
    }
    return *this;
}

AnimationClip& AnimationClip::rotation(std::string_view path, float time, const glm::quat& value) {
    // A quaternion of almost no length has no direction to normalise. Stored keys are unit length,
    // which sample needs to read their dot product as a cosine.
    const bool ok =
        std::isfinite(value.w) && finite(glm::vec3(value.x, value.y, value.z)) && glm::length(value) > 1e-6f;
    if (accept(time, ok)) {
        insertKey(curve(path).rotation, time, glm::normalize(value));
        m_length = std::max(m_length, time);
    }
    return *this;
}

AnimationClip& AnimationClip::scale(std::string_view path, float time, const glm::vec3& value) {
    if (accept(time, finite(value))) {
        insertKey(curve(path).scale, time, value);
        m_length = std::max(m_length, time);
    }
    return *this;
}

glm::vec3 AnimationClip::sample(const std::vector<Keyframe<glm::vec3>>& keys, float time) {
    std::size_t hint = 0;
    return sample(keys, time, hint);
}

glm::quat AnimationClip::sample(const std::vector<Keyframe<glm::quat>>& keys, float time) {
    RotationHint hint;
    return sample(keys, time, hint);
}

// A held pose (two equal keys) is returned as it is: no interpolation to pay for.
glm::vec3 AnimationClip::sample(const std::vector<Keyframe<glm::vec3>>& keys, float time, std::size_t& hint) {
    if (keys.empty())
        return glm::vec3(0.0f);
    std::size_t lo, hi;
    float f;
    bracket(keys, time, hint, lo, hi, f);
    if (keys[lo].value == keys[hi].value)
        return keys[lo].value;
    return glm::mix(keys[lo].value, keys[hi].value, f);
}

glm::quat AnimationClip::sample(const std::vector<Keyframe<glm::quat>>& keys, float time,
                                RotationHint& hint) {
    // No keys means no turn: the identity, with w given first.
    if (keys.empty())
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    std::size_t lo, hi;
    float f;
    bracket(keys, time, hint.next, lo, hi, f);
    const glm::quat& a = keys[lo].value;
    const glm::quat& b = keys[hi].value;
    if (a == b)
        return a;
    // glm::slerp's own sums, to the last bit, with the turn between the two keys worked out once.
    if (hint.from != lo) {
        // The turn depends only on the two keys, and hi is lo + 1 whenever they differ, so lo
        // alone tells whether the stored values still hold.
        float cosTurn = glm::dot(a, b);
        hint.flip = cosTurn < 0.0f;
        if (hint.flip)
            cosTurn = -cosTurn;
        // Near 1 the sine goes to 0 and the division at the end would fail; rounding can even take
        // the cosine above 1, outside what acos accepts.
        hint.linear = cosTurn > 1.0f - glm::epsilon<float>();
        hint.angle = hint.linear ? 0.0f : std::acos(cosTurn);
        hint.sinAngle = hint.linear ? 0.0f : std::sin(hint.angle);
        hint.from = lo;
    }
    const glm::quat z = hint.flip ? -b : b;
    if (hint.linear)
        return glm::quat(glm::mix(a.w, z.w, f), glm::mix(a.x, z.x, f), glm::mix(a.y, z.y, f),
                         glm::mix(a.z, z.z, f));
    // For keys 90 degrees apart the angle is 0.785, half the turn. At f = 0.5 both weights are
    // 0.383 / 0.707 = 0.541.
    return (std::sin((1.0f - f) * hint.angle) * a + std::sin(f * hint.angle) * z) / hint.sinAngle;
}

} // namespace eng
