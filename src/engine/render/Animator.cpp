/*
 * Plays keyframed clips on an object and its children. Tick consumes triggers to choose the
 * current clip, advances its time, handles the clip's end and then calls Apply, which samples each
 * track and writes the result to a transform or a colour component. The current clip is held by
 * name and looked up again on use, so adding clips cannot leave a stale pointer behind. Enter only
 * changes the clip and time; the pose follows with the next Apply.
 */
#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"

namespace Engine {
namespace {
template <typename T>
AnimationTrack MakeTrack(AnimProperty prop, std::vector<std::pair<float, T>> keys, std::string path,
                         bool smooth) {
    AnimationTrack track;
    track.path = std::move(path);
    track.property = prop;
    track.smooth = smooth;
    for (auto& [time, v] : keys) {
        if constexpr (std::is_same_v<T, Color>)
            track.keys.push_back(AnimKey::Colour(time, v));
        else
            track.keys.push_back(AnimKey::Vector(time, v));
    }
    // Sample's binary search needs keys in time order. The sort is stable, so two keys at the same
    // time keep the order given and make a jump: between other keys, the value runs towards the
    // first and continues from the second.
    std::stable_sort(track.keys.begin(), track.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return track;
}

// Needs at least one key, which Apply checks. Times outside the keys hold the first or last value.
// With keys 10 at time 1 and 20 at time 3, time 1.5 gives f = 0.25 and the value 12.5; smoothed, f
// becomes 0.15625 and the value 11.5625.
void Sample(const AnimationTrack& track, float t, float out[4]) {
    const auto& k = track.keys;
    if (t <= k.front().time) {
        std::copy(k.front().value, k.front().value + 4, out);
        return;
    }
    if (t >= k.back().time) {
        std::copy(k.back().value, k.back().value + 4, out);
        return;
    }
    // The early returns leave a time strictly between the first and last key, so a later key
    // exists and `it - 1` is valid.
    auto it =
        std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimKey& key) { return v < key.time; });
    const AnimKey& b = *it;
    const AnimKey& a = *(it - 1);
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.f;
    if (track.smooth) f = f * f * (3 - 2 * f);
    for (int i = 0; i < 4; ++i)
        out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
}
} // namespace

// An explicit length wins even when the keys run longer or shorter; otherwise the latest last key
// over the tracks counts. That reads only the final key, so tracks filled by hand must be in time
// order too.
float AnimationClip::Length() const {
    if (length > 0) return length;
    float end = 0;
    for (auto& t : tracks)
        if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
    return end;
}

// Adds a track rather than replacing one. If two tracks drive the same property of the same
// target, the later one prevails, as Apply writes them in order. Returning the clip lets calls be
// chained.
AnimationClip& AnimationClip::Position(std::vector<std::pair<float, Vector3>> keys, std::string path,
                                       bool smooth) {
    tracks.push_back(MakeTrack(AnimProperty::Position, std::move(keys), std::move(path), smooth));
    return *this;
}
AnimationClip& AnimationClip::Scale(std::vector<std::pair<float, Vector3>> keys, std::string path,
                                    bool smooth) {
    tracks.push_back(MakeTrack(AnimProperty::Scale, std::move(keys), std::move(path), smooth));
    return *this;
}
AnimationClip& AnimationClip::Rotation(std::vector<std::pair<float, Vector3>> keys, std::string path,
                                       bool smooth) {
    tracks.push_back(MakeTrack(AnimProperty::Rotation, std::move(keys), std::move(path), smooth));
    return *this;
}
AnimationClip& AnimationClip::Tint(std::vector<std::pair<float, Color>> keys, std::string path, bool smooth) {
    tracks.push_back(MakeTrack(AnimProperty::Color, std::move(keys), std::move(path), smooth));
    return *this;
}

Animator::Animator() = default;
Animator::~Animator() {
    // Takes the pointer out of the process-wide list, which would otherwise outlive the animator
    // it points to.
    Live().Remove(this);
}
LiveList<Animator>& Animator::Live() {
    static LiveList<Animator> live;
    return live;
}
void Animator::OnLiveChanged(bool live) {
    if (live)
        Live().Add(this);
    else
        Live().Remove(this);
}

void Animator::AddClip(AnimationClip clip) {
    _clips.push_back(std::move(clip));
    // Clips usually arrive after the component was added (and enabled): start the first one now.
    if (_current.empty() && IsActiveAndEnabled()) {
        _started = true;
        // A default name with no clip behind it yet falls back to the first clip added.
        Enter(_defaultClip.empty() || !FindClip(_defaultClip) ? _clips.front().name : _defaultClip, 0);
    }
}

void Animator::SetDefaultClip(std::string name) {
    _defaultClip = std::move(name);
    // Until the first Tick a new default takes over at once; afterwards it no longer interrupts
    // what is playing.
    if (!_ticked && FindClip(_defaultClip)) Enter(_defaultClip, 0);
}

// The first clip of a name wins if several share it. The pointer is good only until AddClip, which
// may move the clips in memory.
const AnimationClip* Animator::FindClip(const std::string& name) const {
    for (auto& c : _clips)
        if (c.name == name) return &c;
    return nullptr;
}

float Animator::GetClipLength(const std::string& name) const {
    const AnimationClip* c = FindClip(name);
    return c ? c->Length() : 0.f;
}

void Animator::AddTransition(std::string trigger, std::string to, std::string from) {
    _transitions.push_back({std::move(trigger), std::move(to), std::move(from)});
}

void Animator::SetTrigger(const std::string& name) {
    // A trigger is held once however often it is set, so setting it twice before a Tick causes one
    // transition.
    if (!IsTriggerSet(name)) _triggers.push_back(name);
}
void Animator::ResetTrigger(const std::string& name) {
    std::erase(_triggers, name);
}
bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(_triggers.begin(), _triggers.end(), name) != _triggers.end();
}

// An unknown name logs a warning and leaves the current clip running. The start is a fraction of
// the clip, limited to 0 to 1: 0.5 of a two-second clip starts at 1 second. The pose is written
// here, without waiting for the next Tick.
void Animator::Play(const std::string& clip, float normalizedTime) {
    const AnimationClip* c = FindClip(clip);
    if (!c) {
        Debug::LogWarning("Animator: no clip named '" + clip + "' on " + Name());
        return;
    }
    _started = true;
    Enter(clip, Mathf::Clamp01(normalizedTime) * c->Length());
    Apply();
}

void Animator::Enter(const std::string& clip, float time) {
    _current = clip;
    _time = time;
}

float Animator::NormalizedTime() const {
    const AnimationClip* c = FindClip(_current);
    float len = c ? c->Length() : 0.f;
    // A missing or zero-length clip counts as finished, which also avoids dividing by zero.
    return len > 0 ? _time / len : 1.f;
}

void Animator::OnEnable() {
    RenderSystem::Get(); // installs the system that advances animators
    // `_started` makes this happen once, so an animator enabled again resumes its clip instead of
    // restarting it.
    if (!_started && !_clips.empty()) {
        _started = true;
        Enter(_defaultClip.empty() || !FindClip(_defaultClip) ? _clips.front().name : _defaultClip, 0);
    }
}

void Animator::Tick(float deltaTime, float unscaledDeltaTime) {
    if (_clips.empty()) return;
    _ticked = true;
    if (!_started) OnEnable();
    // Triggers: declared transitions first, then a clip of the trigger's own name.
    for (size_t i = 0; i < _triggers.size();) {
        const std::string& trig = _triggers[i];
        const Transition* chosen = nullptr;
        bool declared = false;
        for (auto& t : _transitions) {
            if (t.trigger != trig) continue;
            declared = true;
            // The first declared transition that fits wins, so order of declaration matters where
            // several share a trigger.
            if (t.from.empty() || t.from == _current) {
                chosen = &t;
                break;
            }
        }
        std::string target;
        if (chosen)
            target = chosen->to;
        else if (!declared && FindClip(trig))
            target = trig;
        // Nothing fits yet, so the trigger stays set and is tried again next Tick.
        if (target.empty()) {
            ++i;
            continue;
        }
        // `trig` refers into this vector and is invalid after the erase; `target` is a copy for
        // that reason. The index stays put because the next trigger has moved into its place.
        _triggers.erase(_triggers.begin() + static_cast<long>(i));
        Enter(target, 0);
    }

    float dt = (_unscaled ? unscaledDeltaTime : deltaTime) * _speed;
    const AnimationClip* clip = FindClip(_current);
    // With no such clip, time stands still and the pose stays as it was.
    if (!clip) return;
    float len = clip->Length();
    _time += dt;
    if (len > 0 && _time >= len) {
        if (clip->loop) {
            // Keeps the remainder, so a long frame does not shift the loop: at length 2, a time of
            // 4.5 becomes 0.5.
            _time = std::fmod(_time, len);
        } else if (!clip->next.empty() && FindClip(clip->next)) {
            // The overshoot carries into the next clip: a clip of length 1 reaching 1.25 starts
            // its successor at 0.25. Only one clip is followed per Tick, even if the overshoot is
            // longer than the successor.
            float over = _time - len;
            Enter(clip->next, 0);
            Apply();
            _time = over;
        } else {
            // Stays at the end, so the last pose holds and NormalizedTime remains 1.
            _time = len;
        }
    }
    Apply();
}

// Writes only what the clip has tracks for; other properties keep the values an earlier clip or
// other code gave them. A track whose child is not found is skipped, and the rest still play.
void Animator::Apply() {
    const AnimationClip* clip = FindClip(_current);
    Transform* root = GetTransform();
    if (!clip || !root) return;
    float v[4];
    for (const auto& track : clip->tracks) {
        if (track.keys.empty()) continue;
        Transform* target = track.path.empty() ? root : root->Find(track.path);
        if (!target) continue;
        Sample(track, _time, v);
        switch (track.property) {
        case AnimProperty::Position:
            target->SetLocalPosition({v[0], v[1], v[2]});
            break;
        case AnimProperty::Scale:
            target->SetLocalScale({v[0], v[1], v[2]});
            break;
        case AnimProperty::Rotation:
            target->SetLocalEulerAngles({v[0], v[1], v[2]});
            break;
        case AnimProperty::Color: {
            Color c{v[0], v[1], v[2], v[3]};
            GameObject* go = target->GetGameObject();
            // One component takes the colour: a SpriteRenderer first, then a WorldText, then the
            // first ColorAnimatable on the object.
            if (auto* sr = go->GetComponent<SpriteRenderer>())
                sr->SetColor(c);
            else if (auto* wt = go->GetComponent<WorldText>())
                wt->SetColor(c);
            else
                for (auto& comp : go->Components())
                    if (auto* ca = ComponentAs<ColorAnimatable>(comp.get())) {
                        ca->SetAnimatedColor(c);
                        // Leaves the component loop only; the break after it ends the switch case.
                        break;
                    }
            break;
        }
        }
    }
}

} // namespace Engine
