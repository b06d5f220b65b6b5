// A keyframed clip of transform curves (position, rotation, scale), each addressed by a child path
// from the animated object ("" for the object itself, "Body/ArmL" for a descendant).
// Tested by tests/platform/anim/animation_test.cpp (sampling between and outside the keys, the search from
// the last key found, spherical rotations, bad keys refused, the wrap modes).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// What a clip does past its end.
enum class WrapMode {
    Once,         // stops at the end and rewinds
    Loop,         // starts over
    PingPong,     // runs back and forth
    ClampForever, // keeps playing, holding its last frame
};

template <typename T> struct Keyframe {
    float time = 0.0f;
    T value{};
};

struct TransformCurve {
    std::string path;
    std::vector<Keyframe<glm::vec3>> position;
    std::vector<Keyframe<glm::quat>> rotation;
    std::vector<Keyframe<glm::vec3>> scale;
};

// Where a rotation curve's last sample found its keys, and the turn between them, which the
// spherical interpolation would otherwise work out again on every frame between the same two keys.
struct RotationHint {
    std::size_t next = 0;                            // the first key after the time sampled
    std::size_t from = static_cast<std::size_t>(-1); // the key the turn below starts from
    float angle = 0.0f;
    float sinAngle = 0.0f;
    bool flip = false;   // the second key negated, so the turn goes the short way round
    bool linear = false; // keys too close for a turn: a straight blend
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name, WrapMode wrap = WrapMode::Once);

    // Keys may come in any order; a key at the time of an existing one replaces it. A negative or
    // non-finite time or value is refused with a log line.
    AnimationClip& position(std::string_view path, float time, const glm::vec3& value);
    AnimationClip& rotation(std::string_view path, float time, const glm::quat& value);
    AnimationClip& scale(std::string_view path, float time, const glm::vec3& value);

    const std::string& name() const { return m_name; }
    WrapMode wrapMode() const { return m_wrap; }
    // The time of the last key of any curve.
    float length() const { return m_length; }
    const std::vector<TransformCurve>& curves() const { return m_curves; }

    // Linear between keys (spherical for rotations), holding the first and last values outside them.
    static glm::vec3 sample(const std::vector<Keyframe<glm::vec3>>& keys, float time);
    static glm::quat sample(const std::vector<Keyframe<glm::quat>>& keys, float time);
    // The same, looking first at the key pair found last time and the one after it, kept in `hint`: a
    // clip played on from frame to frame finds its keys there without a search.
    static glm::vec3 sample(const std::vector<Keyframe<glm::vec3>>& keys, float time, std::size_t& hint);
    static glm::quat sample(const std::vector<Keyframe<glm::quat>>& keys, float time, RotationHint& hint);

private:
    TransformCurve& curve(std::string_view path);
    bool accept(float time, bool finiteValue) const;

    std::string m_name;
    WrapMode m_wrap;
    float m_length = 0.0f;
    std::vector<TransformCurve> m_curves;
};

} // namespace eng
