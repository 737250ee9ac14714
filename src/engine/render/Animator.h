#pragma once
// Small keyframed clips (position, scale, rotation, colour) on an object and its children, chosen by
// named triggers. A trigger stays set until a transition uses it; with no transition declared for a
// trigger, the clip of the same name is played.
#include <string>
#include <vector>

#include "engine/core/LiveList.h"
#include "engine/core/Object.h"

namespace Engine {

// Lets components outside render/ (UI images, say) take animated colours.
class ColorAnimatable {
public:
    virtual ~ColorAnimatable() = default;
    virtual void SetAnimatedColor(Color c) = 0;
};

enum class AnimProperty { Position, Scale, Rotation, Color };

struct AnimKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
    static AnimKey Vector(float time, Vector3 v) { return {time, {v.x, v.y, v.z, 0}}; }
    static AnimKey Colour(float time, Color c) { return {time, {c.r, c.g, c.b, c.a}}; }
};

struct AnimationTrack {
    std::string path; // child path from the animator's object; empty for the object itself
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys; // by time
    bool smooth = false;       // eased (smoothstep) between keys instead of linear
};

struct AnimationClip {
    AnimationClip() = default;
    explicit AnimationClip(std::string clipName, bool looping = false)
        : name(std::move(clipName)), loop(looping) {}

    std::string name;
    bool loop = false;
    float length = 0; // 0: the last key's time
    std::string next; // a non-looping clip continues with this one when it ends (empty: holds)
    std::vector<AnimationTrack> tracks;

    float Length() const;
    // Builders: one track per call, keys as (time, value) pairs.
    AnimationClip& Position(std::vector<std::pair<float, Vector3>> keys, std::string path = {},
                            bool smooth = false);
    AnimationClip& Scale(std::vector<std::pair<float, Vector3>> keys, std::string path = {},
                         bool smooth = false);
    AnimationClip& Rotation(std::vector<std::pair<float, Vector3>> eulerKeys, std::string path = {},
                            bool smooth = false);
    AnimationClip& Tint(std::vector<std::pair<float, Color>> keys, std::string path = {},
                        bool smooth = false);
};

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    void AddClip(AnimationClip clip);
    const std::vector<AnimationClip>& Clips() const { return _clips; }
    const AnimationClip* FindClip(const std::string& name) const;
    // The clip's length in seconds; 0 when there is no clip of that name.
    float GetClipLength(const std::string& name) const;

    // The clip played first (the first added when unset).
    void SetDefaultClip(std::string name);
    // A trigger moves to `to` from `from` (empty: from any clip).
    void AddTransition(std::string trigger, std::string to, std::string from = {});

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // Starts a clip at once, from a normalised time.
    void Play(const std::string& clip, float normalizedTime = 0);

    const std::string& CurrentClip() const { return _current; }
    float ClipTime() const { return _time; }
    float NormalizedTime() const;
    void SetSpeed(float speed) { _speed = speed; }
    float Speed() const { return _speed; }
    void SetUnscaledTime(bool unscaled) { _unscaled = unscaled; }

    // Advances and applies the pose; the render system calls it once per frame while enabled.
    void Tick(float deltaTime, float unscaledDeltaTime);
    void OnEnable() override;
    bool ReceivesUpdates() const override { return false; }

    // The active and enabled animators of the process, in creation order.
    static LiveList<Animator>& Live();

protected:
    void OnLiveChanged(bool live) override;

private:
    void Apply();
    void Enter(const std::string& clip, float time);

    std::vector<AnimationClip> _clips;
    struct Transition {
        std::string trigger, to, from;
    };
    std::vector<Transition> _transitions;
    std::vector<std::string> _triggers;
    std::string _defaultClip;
    std::string _current;
    float _time = 0;
    float _speed = 1;
    bool _unscaled = false;
    bool _started = false;
    bool _ticked = false;
};

} // namespace Engine
