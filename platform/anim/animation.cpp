/*
 * Keeps one play state per named clip and turns the playing ones into local positions, rotations
 * and scales on a tree of transforms. play, crossFade and stop change the states and leave the
 * transforms alone; those move when advance runs, from onUpdate or a direct call. It steps times
 * and fade weights, then calls apply, which blends several clips by weight or hands a single one
 * to poseAlone. Curves with the same path share one target, which each state reaches by index. A
 * clip that ran to its end is halted only after its pose is written.
 */
#include "platform/anim/animation.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <cmath>

namespace eng {

// The clip must not be null, as its wrap mode is read here. The mode is copied, so changing it on
// the state leaves the shared clip alone.
AnimationState::AnimationState(Key, std::string name, std::shared_ptr<const AnimationClip> clip)
    : m_name(std::move(name)), m_clip(std::move(clip)), m_wrap(m_clip->wrapMode()) {}

// Takes any finite time as it is; wrapping and clamping wait until sampleTime, so 7 seconds into a
// looping clip of 2 stays 7.
void AnimationState::setTime(float seconds) {
    if (std::isfinite(seconds))
        m_time = seconds;
}

float AnimationState::normalizedTime() const {
    const float length = m_clip->length();
    if (length <= 0.0f)
        return m_time > 0.0f ? 1.0f : 0.0f;
    return m_time / length;
}

void AnimationState::setNormalizedTime(float t) {
    if (std::isfinite(t))
        m_time = t * m_clip->length();
}

void AnimationState::setSpeed(float speed) {
    if (!std::isfinite(speed)) {
        log::warn("animation: clip '{}' refused the speed {}", m_name, speed);
        return;
    }
    m_speed = speed;
}

float AnimationState::sampleTime() const {
    const float length = m_clip->length();
    if (length <= 0.0f)
        return 0.0f;
    switch (m_wrap) {
    case WrapMode::Loop: {
        // fmod keeps the sign of m_time, so backward play needs the added length: with length 2, a
        // time of -0.5 becomes 1.5. A time of exactly 2 gives 0, the first frame.
        const float r = std::fmod(m_time, length);
        return r < 0.0f ? r + length : r;
    }
    case WrapMode::PingPong: {
        // One period is there and back, twice the length. With length 2, a time of 3 is past the
        // turn and gives 4 - 3 = 1, while 5 leaves 1, on the way out again.
        float r = std::fmod(m_time, 2.0f * length);
        if (r < 0.0f)
            r += 2.0f * length;
        return r <= length ? r : 2.0f * length - r;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    return std::clamp(m_time, 0.0f, length);
}

void Animation::halt(AnimationState& s) {
    s.m_playing = false;
    s.m_time = 0.0f;
    s.m_weight = 0.0f;
    s.m_targetWeight = 0.0f;
}

void Animation::addClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        log::warn("animation: '{}' was given no clip", gameObject().name());
        return;
    }
    // Copied before the move: the name lives in the clip, and the order in which call arguments
    // are built is not fixed.
    std::string name = clip->name();
    addClip(std::move(clip), std::move(name));
}

void Animation::addClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) {
        log::warn("animation: '{}' was given no clip for '{}'", gameObject().name(), name);
        return;
    }
    auto fresh = std::make_unique<AnimationState>(AnimationState::Key{}, name, std::move(clip));
    // m_targets and m_hints run parallel to the clip's curves, and apply and poseAlone index all
    // three with the same i. The clip therefore needs all its curves before it is added.
    for (const TransformCurve& curve : fresh->clip().curves())
        fresh->m_targets.push_back(targetFor(curve.path));
    fresh->m_hints.resize(fresh->m_targets.size());
    for (auto& s : m_states) {
        if (s->name() == name) {
            // The replaced state is destroyed here, and pointers to it from state() end with it.
            // The new one starts out stopped, even if the old one was playing.
            s = std::move(fresh);
            return;
        }
    }
    m_states.push_back(std::move(fresh));
}

// Returns an index, not a pointer, because m_targets may move its elements as it grows. Entries
// are not removed, so indices held by older states stay right. Clips that use the same path get
// the same entry, which is what lets them blend.
int Animation::targetFor(const std::string& path) {
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i].path == path)
            return static_cast<int>(i);
    m_targets.push_back(Target{});
    m_targets.back().path = path;
    return static_cast<int>(m_targets.size() - 1);
}

AnimationState* Animation::state(std::string_view name) {
    for (auto& s : m_states)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

const AnimationState* Animation::state(std::string_view name) const {
    return const_cast<Animation*>(this)->state(name);
}

// Refuses quietly during removal, but logs an unknown name. play and crossFade ask before touching
// any state, so a refused call leaves the running clips as they were.
bool Animation::usable(std::string_view name) const {
    if (isDestroying())
        return false;
    if (state(name))
        return true;
    log::warn("animation: '{}' has no clip named '{}'", gameObject().name(), name);
    return false;
}

bool Animation::play(std::string_view name) {
    if (!usable(name))
        return false;
    for (auto& s : m_states) {
        if (s->name() == name) {
            if (!s->m_playing) {
                s->m_playing = true;
                s->m_time = 0.0f;
            }
            s->m_weight = s->m_targetWeight = 1.0f;
            s->m_fadeRate = 0.0f;
        } else if (s->m_playing) {
            halt(*s);
        }
    }
    return true;
}

bool Animation::crossFade(std::string_view name, float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f)
        return play(name);
    if (!usable(name))
        return false;
    // The rate is for a full run from 0 to 1, so a clip caught in mid-fade gets there sooner: from
    // 0.4 with a fade of 0.5 seconds, the rate is 2 and the remaining 0.6 takes 0.3 seconds.
    const float rate = 1.0f / seconds;
    for (auto& s : m_states) {
        if (s->name() == name) {
            if (!s->m_playing) {
                s->m_playing = true;
                s->m_time = 0.0f;
                s->m_weight = 0.0f;
            }
            s->m_targetWeight = 1.0f;
            s->m_fadeRate = rate;
        } else if (s->m_playing) {
            // Not halted yet: it keeps moving and counting in the blend until advance sees its
            // weight reach 0.
            s->m_targetWeight = 0.0f;
            s->m_fadeRate = rate;
        }
    }
    return true;
}

void Animation::stop() {
    for (auto& s : m_states)
        halt(*s);
}

void Animation::stop(std::string_view name) {
    if (AnimationState* s = state(name))
        halt(*s);
}

bool Animation::isPlaying() const {
    return std::any_of(m_states.begin(), m_states.end(), [](const auto& s) { return s->m_playing; });
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = state(name);
    return s && s->m_playing;
}

void Animation::onStart() {
    if (m_playAutomatically && !m_defaultClip.empty())
        play(m_defaultClip);
}

void Animation::onUpdate() {
    advance(scene().time().deltaTime());
}

void Animation::advance(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f)
        return;
    for (auto& owned : m_states) {
        AnimationState& s = *owned;
        if (!s.m_playing)
            continue;
        s.m_time += seconds * s.m_speed;
        if (s.m_weight != s.m_targetWeight) {
            const float step = s.m_fadeRate * seconds;
            // min and max make the weight land exactly on the target, which ends the fade. With
            // rate 2 and 0.1 seconds the step is 0.2, and 0.9 goes to 1, not 1.1.
            s.m_weight = s.m_weight < s.m_targetWeight ? std::min(s.m_weight + step, s.m_targetWeight)
                                                       : std::max(s.m_weight - step, s.m_targetWeight);
            // A clip fading in from 0 has a target of 1 and passes this test unharmed. One faded
            // out is halted before the pose, so it has no part in it.
            if (s.m_weight <= 0.0f && s.m_targetWeight <= 0.0f)
                halt(s); // faded out
        }
    }
    // A clip played once shows its last frame, then stops and rewinds.
    const auto ended = [](const AnimationState& s) {
        return s.m_playing && s.m_wrap == WrapMode::Once &&
               ((s.m_speed >= 0.0f && s.m_time >= s.length()) || (s.m_speed < 0.0f && s.m_time <= 0.0f));
    };
    // With an interval of 3 the counter reads 1, 2, 3 and the third advance poses. A clip at its
    // end forces a pose at once, since the halt below would lose its last frame.
    if (++m_sincePose >= m_poseInterval ||
        std::any_of(m_states.begin(), m_states.end(), [&](const auto& s) { return ended(*s); })) {
        apply();
        m_sincePose = 0;
    }
    // Must follow apply: halt clears m_playing and the time, and the last frame depends on both.
    for (auto& owned : m_states)
        if (ended(*owned))
            halt(*owned);
}

GameObject* Animation::resolve(Target& target) {
    // The handle spares the path search on later poses. Once the object is gone or being
    // destroyed, the path is looked up again, so a replacement child is picked up.
    if (GameObject* o = target.object.get(); o && !o->isDestroying())
        return o;
    Transform* t = target.path.empty() ? &transform() : transform().find(target.path);
    if (!t) {
        // The flag is not cleared again, so a missing child is logged once per target, not on
        // every pose.
        if (!target.missingReported)
            log::warn("animation: '{}' has no child '{}' to animate", gameObject().name(), target.path);
        target.missingReported = true;
        return nullptr;
    }
    target.object = Handle<GameObject>(&t->gameObject());
    return &t->gameObject();
}

namespace {

// Writes `blend / weight` through `set` unless it is the blend written last time and the transform
// still holds what that left in it.
template <typename T, typename Written, typename Value, typename Set>
void write(const T& blend, float weight, Written& last, const Value& held, Set&& set) {
    if (last.valid && last.blend == blend && last.weight == weight && held() == last.held)
        return;
    set();
    last.blend = blend;
    last.weight = weight;
    // Read back after set(), since the transform can hold something other than blend: apply
    // divides or normalises on the way in.
    last.held = held();
    last.valid = true;
}

} // namespace

void Animation::apply() {
    AnimationState* alone = nullptr;
    int playing = 0;
    for (const auto& owned : m_states) {
        if (owned->m_playing) {
            alone = owned.get();
            ++playing;
        }
    }
    if (playing == 0)
        return;
    if (playing == 1) {
        poseAlone(*alone);
        return;
    }
    for (Target& t : m_targets) {
        t.position = glm::vec3(0.0f);
        t.rotation = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
        t.scale = glm::vec3(0.0f);
        t.positionWeight = t.rotationWeight = t.scaleWeight = 0.0f;
    }
    for (const auto& owned : m_states) {
        AnimationState& s = *owned;
        // A clip fading in from nothing still counts a little, so it shows when it plays alone.
        const float w = s.m_playing ? std::max(s.m_weight, 1e-6f) : 0.0f;
        if (w <= 0.0f)
            continue;
        const float at = s.sampleTime();
        const std::vector<TransformCurve>& curves = s.clip().curves();
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const TransformCurve& c = curves[i];
            AnimationState::KeyHints& hint = s.m_hints[i];
            Target& t = m_targets[static_cast<std::size_t>(s.m_targets[i])];
            if (!c.position.empty()) {
                // Weights need not add up to 1, as the sum is divided by positionWeight below: 2
                // at weight 0.75 and 6 at 0.25 give 1.5 + 1.5 = 3. A target that only one clip
                // moves gets that clip's value whole, however small its weight.
                t.position += AnimationClip::sample(c.position, at, hint.position) * w;
                t.positionWeight += w;
            }
            if (!c.rotation.empty()) {
                glm::quat q = AnimationClip::sample(c.rotation, at, hint.rotation);
                // q and -q are the same rotation, but adding opposite signs would cancel them.
                // Against the zero start the dot is 0, so the first clip keeps its sign.
                if (glm::dot(t.rotation, q) < 0.0f)
                    q = -q; // blend along the short way
                t.rotation = t.rotation + q * w;
                t.rotationWeight += w;
            }
            if (!c.scale.empty()) {
                t.scale += AnimationClip::sample(c.scale, at, hint.scale) * w;
                t.scaleWeight += w;
            }
        }
    }
    for (Target& t : m_targets) {
        if (t.positionWeight <= 0.0f && t.rotationWeight <= 0.0f && t.scaleWeight <= 0.0f)
            continue;
        GameObject* o = resolve(t);
        if (!o)
            continue;
        Transform& tr = o->transform();
        if (t.positionWeight > 0.0f)
            write(
                t.position, t.positionWeight, t.lastPosition, [&] { return tr.localPosition(); },
                [&] { tr.setLocalPosition(t.position / t.positionWeight); });
        // Normalised rather than divided by the weight, because a sum of differing unit
        // quaternions is shorter than its total weight.
        if (t.rotationWeight > 0.0f)
            write(
                t.rotation, t.rotationWeight, t.lastRotation, [&] { return tr.localRotation(); },
                [&] { tr.setLocalRotation(glm::normalize(t.rotation)); });
        if (t.scaleWeight > 0.0f)
            write(
                t.scale, t.scaleWeight, t.lastScale, [&] { return tr.localScale(); },
                [&] { tr.setLocalScale(t.scale / t.scaleWeight); });
    }
}

// One clip playing, at whatever weight, is the pose by itself: its keys go straight in.
void Animation::poseAlone(AnimationState& s) {
    const float at = s.sampleTime();
    const std::vector<TransformCurve>& curves = s.clip().curves();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const TransformCurve& c = curves[i];
        AnimationState::KeyHints& hint = s.m_hints[i];
        Target& t = m_targets[static_cast<std::size_t>(s.m_targets[i])];
        GameObject* o = resolve(t);
        if (!o)
            continue;
        Transform& tr = o->transform();
        if (!c.position.empty()) {
            const glm::vec3 p = AnimationClip::sample(c.position, at, hint.position);
            // Uses the same last-written record as apply, with weight 1 because p is already the
            // finished value.
            write(
                p, 1.0f, t.lastPosition, [&] { return tr.localPosition(); }, [&] { tr.setLocalPosition(p); });
        }
        if (!c.rotation.empty()) {
            const glm::quat q = AnimationClip::sample(c.rotation, at, hint.rotation);
            write(
                q, 1.0f, t.lastRotation, [&] { return tr.localRotation(); }, [&] { tr.setLocalRotation(q); });
        }
        if (!c.scale.empty()) {
            const glm::vec3 v = AnimationClip::sample(c.scale, at, hint.scale);
            write(
                v, 1.0f, t.lastScale, [&] { return tr.localScale(); }, [&] { tr.setLocalScale(v); });
        }
    }
}

} // namespace eng
