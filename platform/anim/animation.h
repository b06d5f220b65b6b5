// Plays keyframed clips on the transforms of its object and its descendants: play, cross-fade,
// per-clip speed and wrap mode, normalised time, stop. Other components that keep it should hold a
// Handle<Animation>: it may be removed while they still refer to it.
#pragma once

#include "platform/anim/animation_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

// The play state of one clip in one Animation. Owned by the Animation; gone with it.
class AnimationState {
public:
    // Only an Animation makes states.
    class Key {
        friend class Animation;
        Key() = default;
    };
    AnimationState(Key, std::string name, std::shared_ptr<const AnimationClip> clip);

    const std::string& name() const { return m_name; }
    const AnimationClip& clip() const { return *m_clip; }
    float length() const { return m_clip->length(); }

    // Seconds since the clip started; it keeps growing past the end of a looping clip.
    float time() const { return m_time; }
    void setTime(float seconds);
    // Play position divided by the length: 0 at the start, 1 at the end of one play, 2.5 halfway
    // through the third loop. A clip of no length reads 1 once it has played.
    float normalizedTime() const;
    void setNormalizedTime(float t);

    // Playback rate; negative plays backwards. Not finite is refused.
    float speed() const { return m_speed; }
    void setSpeed(float speed);
    WrapMode wrapMode() const { return m_wrap; }
    void setWrapMode(WrapMode wrap) { m_wrap = wrap; }

    bool isPlaying() const { return m_playing; }
    float weight() const { return m_weight; }

private:
    friend class Animation;
    float sampleTime() const;

    std::string m_name;
    std::shared_ptr<const AnimationClip> m_clip;
    std::vector<int> m_targets; // per curve of the clip: index into the Animation's targets
    // Per curve of the clip: the keys found last time (see AnimationClip::sample).
    struct KeyHints {
        std::size_t position = 0, scale = 0;
        RotationHint rotation;
    };
    std::vector<KeyHints> m_hints;
    float m_time = 0.0f;
    float m_speed = 1.0f;
    WrapMode m_wrap;
    bool m_playing = false;
    float m_weight = 0.0f;
    float m_targetWeight = 0.0f;
    float m_fadeRate = 0.0f; // weight per second toward the target
};

class Animation final : public Component {
public:
    // Adds a clip under its own name, or under `name`; a clip of the same name is replaced. Clips are
    // shared, not copied, so many figures can play the same one.
    void addClip(std::shared_ptr<const AnimationClip> clip);
    void addClip(std::shared_ptr<const AnimationClip> clip, std::string name);
    // Null when no clip has that name.
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;

    // Stops every other clip at once and plays this one at full weight; a clip already playing goes
    // on from where it is. False for an unknown name or while the component is being removed.
    bool play(std::string_view name);
    // Fades this clip in and every other out over `seconds` (0 switches at once); the others stop
    // when faded out. A clip that was not playing starts from its beginning.
    bool crossFade(std::string_view name, float seconds = 0.3f);
    void stop(); // all clips, rewound; the pose stays as it is
    void stop(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    // Played when the component starts, if set and playAutomatically holds.
    const std::string& defaultClip() const { return m_defaultClip; }
    void setDefaultClip(std::string name) { m_defaultClip = std::move(name); }
    bool playAutomatically() const { return m_playAutomatically; }
    void setPlayAutomatically(bool play) { m_playAutomatically = play; }

    // Advances the clips by `seconds` and poses the transforms; the frame update does this with the
    // frame time.
    void advance(float seconds);

    // Poses the transforms on one advance in `advances` (1, the default, on every one). The clips'
    // times, fades and normalised times still move on every advance, so whatever reads them sees no
    // difference; a clip played once still shows its last frame. For a figure too far off for its
    // limbs' steps to show.
    int poseInterval() const { return m_poseInterval; }
    void setPoseInterval(int advances) { m_poseInterval = std::max(advances, 1); }

    void onStart() override;
    void onUpdate() override;

private:
    template <typename T> struct Written {
        T blend{};
        float weight = 0.0f;
        T held{};
        bool valid = false;
    };
    struct Target {
        std::string path;
        Handle<GameObject> object;
        bool missingReported = false;
        // Blend accumulators, reused every frame.
        glm::vec3 position{0.0f};
        glm::quat rotation{0.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{0.0f};
        float positionWeight = 0.0f, rotationWeight = 0.0f, scaleWeight = 0.0f;
        // What was written last time: the blend it came from and the value the transform then held.
        // A joint held still is not written again, which would mark its whole limb for new matrices.
        Written<glm::vec3> lastPosition, lastScale;
        Written<glm::quat> lastRotation;
    };

    static void halt(AnimationState& s);
    int targetFor(const std::string& path);
    GameObject* resolve(Target& target);
    void apply();
    void poseAlone(AnimationState& s);
    bool usable(std::string_view name) const;

    std::vector<std::unique_ptr<AnimationState>> m_states;
    std::vector<Target> m_targets;
    std::string m_defaultClip;
    bool m_playAutomatically = true;
    int m_poseInterval = 1;
    int m_sincePose = 0; // advances since the transforms were last posed
};

} // namespace eng
