/*
 * Picks voices for new sounds, finds and stops sounds by clip name, and passes volume and mute
 * changes on to the voices in `elements`. A request for a voice drops pooled ones whose source is
 * gone, reuses the first idle one, and otherwise adds a source to a holder object. Stopping walks
 * a copy of the pool, and the count events let outside listeners add to the pool's own result. A
 * timed volume change runs as a routine that holds the group weakly between its steps.
 */
#include "audio/AudioStreamContainer.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioControllerBase.h"
#include "audio/AudioStream.h"
#include "audio/CoroutineHandler.h"
#include "audio/PlayingSound.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "services/StorageModule.h"

namespace Velvetine::Audio {
namespace {
// Clip names are compared ordinally, ignoring letter case; an empty request matches nothing.
bool SameName(std::string_view clipName, std::string_view requested) {
    // The length test comes first, so one index serves both strings in the loop. Just A to Z are
    // folded: "Click" matches "cLICK", while letters outside ASCII must be the same bytes.
    if (requested.empty() || clipName.size() != requested.size()) return false;
    for (size_t i = 0; i < clipName.size(); ++i) {
        char a = clipName[i], b = requested[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// Within a hair of one step counts as there: five steps of 0.2 from 1 must land on 0, float residue or not.
float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself, not a sum close to it, lets the fade test for arrival with ==.
    if (std::abs(target - current) <= maxDelta * (1 + 1e-4f)) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
} // namespace

std::shared_ptr<AudioStreamContainer> AudioStreamContainer::Create(AudioGroupSettings group_settings,
                                                                   std::string name) {
    std::shared_ptr<AudioStreamContainer> group(new AudioStreamContainer());
    group->stream_type_name = std::move(name);
    group->group_settings = group_settings;
    group->solo_playing = group_settings.isSoloGroup;
    group->elements.reserve(8);
    group->_visit.reserve(8);
    using VelvetineCore::StorageModule;
    // A group named X reads "volumeX" and "mutedX". With nothing stored it starts at volume 1 and
    // unmuted, and a stored number other than 1 also counts as unmuted.
    group->volume = StorageModule::GetValue<float>(settings_volume_pref + group->stream_type_name, 1.0f);
    group->mute = StorageModule::GetValue<int32_t>(settings_muted_pref + group->stream_type_name, 0) == 1;
    group->EnsureHolder();
    return group;
}

AudioStreamContainer::~AudioStreamContainer() = default;

void AudioStreamContainer::EnsureHolder() {
    // The reference is weak, so a holder that was destroyed tests as empty and is made again. With
    // no runtime it stays empty, and GetEmpty tries once more when it next needs a new voice.
    if (src_parent) return;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    Engine::Scene& scene = runtime->GetScene();
    Engine::GameObject* holder = scene.CreateGameObject("[" + stream_type_name + "] AudioSources");
    scene.DontDestroyOnLoad(holder);
    src_parent = holder;
}

std::shared_ptr<AudioStream> AudioStreamContainer::GetEmpty() {
    // A pooled voice whose source was destroyed can never play again.
    std::erase_if(elements,
                  [](const std::shared_ptr<AudioStream>& s) { return !s->custom_source && !s->IsValid(); });
    // Voices with custom_source are passed over even when idle. The voice found is not reserved:
    // until its busy flag is set, a second call returns the same one.
    for (const auto& stream : elements)
        if (!stream->custom_source && !stream->busy) return stream;
    AudioControllerBase::LogMessage(CreatingStream, stream_type_name, false);
    EnsureHolder();
    Engine::GameObject* holder = src_parent.Get();
    if (!holder) return nullptr;
    auto* source = holder->AddComponent<Engine::AudioSource>();
    return AudioStream::Create(source, shared_from_this(), false);
}

std::shared_ptr<PlayingSound> AudioStreamContainer::GetPlaying(std::string_view snd_name) {
    if (snd_name.empty()) return nullptr;
    for (const auto& stream : elements)
        if (stream->busy && SameName(stream->GetClipName(), snd_name))
            return MakePooled<PlayingSound>(stream);
    return nullptr;
}

std::shared_ptr<PlayingSound> AudioStreamContainer::PlayingRange::Iterator::operator*() const {
    return MakePooled<PlayingSound>(_owner->elements[_index]);
}
// Stops at the next busy voice or at the pool's size, where end() stands. end() takes that size
// when it is called, so the pool must not grow or shrink during a walk.
void AudioStreamContainer::PlayingRange::Iterator::Skip() {
    while (_index < _owner->elements.size() && !_owner->elements[_index]->busy)
        ++_index;
}
AudioStreamContainer::PlayingRange::Iterator AudioStreamContainer::PlayingRange::end() const {
    return Iterator(_owner, _owner->elements.size());
}

int AudioStreamContainer::StopWhere(std::string_view snd_name, bool all) {
    // A snapshot, because stopping a caller's own voice takes it out of the pool on the way.
    std::vector<std::shared_ptr<AudioStream>> nested;
    // Stopping a voice can run callbacks that stop sounds in this group again. The inner call then
    // finds _visitDepth above 0 and fills its own vector, because refilling _visit would break the
    // outer loop.
    std::vector<std::shared_ptr<AudioStream>>& visit = _visitDepth == 0 ? _visit : nested;
    visit.assign(elements.begin(), elements.end());
    ++_visitDepth;
    int counter = 0;
    for (const auto& stream : visit) {
        if (!all && !SameName(stream->GetClipName(), snd_name)) continue;
        stream->Stop();
        ++counter;
    }
    --_visitDepth;
    // Drops the references that kept stopped voices alive through the loop, while the vector keeps
    // its memory for the next call.
    visit.clear();
    return counter;
}

int AudioStreamContainer::StopSound(std::string_view snd_name) {
    AudioControllerBase::LogMessage(StopSoundMessage, snd_name, false);
    if (snd_name.empty()) return 0;
    int counter = StopWhere(snd_name, false);
    // Subscribers get the counter by reference: two voices stopped here plus one added by a
    // subscriber make the result 3.
    if (OnStopSound.HasSubscribers()) OnStopSound.Invoke(snd_name, counter);
    return counter;
}

bool AudioStreamContainer::IsSoundPlaying(std::string_view snd_name) {
    if (snd_name.empty()) return false;
    int counter = 0;
    for (const auto& stream : elements)
        if (stream->busy && SameName(stream->GetClipName(), snd_name)) ++counter;
    if (OnSoundPlayingRequest.HasSubscribers()) OnSoundPlayingRequest.Invoke(snd_name, counter);
    return counter > 0;
}

bool AudioStreamContainer::IsSoundPlayingAny() {
    for (const auto& stream : elements)
        if (stream->busy) return true;
    // Subscribers are asked only when the pool has no busy voice; the empty name they get stands
    // for no particular sound.
    if (!OnSoundPlayingRequest.HasSubscribers()) return false;
    int counter = 0;
    OnSoundPlayingRequest.Invoke(std::string_view{}, counter);
    return counter > 0;
}

void AudioStreamContainer::Release() {
    StopWhere({}, true);
    if (OnStopSound.HasSubscribers()) {
        int counter = 0;
        OnStopSound.Invoke(std::string_view{}, counter);
    }
}

void AudioStreamContainer::BindStream(std::shared_ptr<AudioStream> stream) {
    if (stream) elements.push_back(std::move(stream));
}

void AudioStreamContainer::UnbindStream(const AudioStream* stream) {
    auto it =
        std::find_if(elements.begin(), elements.end(), [&](const auto& s) { return s.get() == stream; });
    if (it != elements.end()) elements.erase(it);
}

void AudioStreamContainer::Mute(bool param, bool save_settings) {
    mute = param;
    if (save_settings)
        VelvetineCore::StorageModule::SetValue<int32_t>(settings_muted_pref + stream_type_name,
                                                        param ? 1 : 0);
    for (const auto& stream : elements)
        stream->OnGroupMute(param);
    OnGroupMuted.Invoke(param);
}

void AudioStreamContainer::ApplyVolume(float factor) {
    for (const auto& stream : elements)
        stream->OnGroupVolume(factor);
    OnGroupVolumeChanged.Invoke(factor);
}

void AudioStreamContainer::SetVolume(float value, bool save_settings) {
    if (save_settings)
        VelvetineCore::StorageModule::SetValue<float>(settings_volume_pref + stream_type_name, value);
    ApplyVolume(value * group_settings.volume_multiplier);
    volume = value;
}

void AudioStreamContainer::SetVolume(float value, float duration, bool save_settings) {
    if (duration <= 0) {
        SetVolume(value, save_settings);
        return;
    }
    if (save_settings)
        VelvetineCore::StorageModule::SetValue<float>(settings_volume_pref + stream_type_name, value);
    // An older fade has to end first, or both would move `volume` towards their own targets.
    CoroutineHandler::Kill(fadeVolumeAction);
    fadeVolumeAction = {};
    fadeVolumeAction = CoroutineHandler::Start(FadeGropupVolume(weak_from_this(), value, duration));
}

Engine::Coroutine AudioStreamContainer::FadeGropupVolume(std::weak_ptr<AudioStreamContainer> weak,
                                                         float target, float duration) {
    float step = 0;
    {
        auto group = weak.lock();
        if (!group) co_return;
        target = std::clamp(target, 0.f, 1.f);
        // Fading from 1 to 0 over 1 second gives a step of 1 / 1 * 0.2 = 0.2, so five passes reach
        // 0 and a sixth sees it and ends. The caller has ruled out a duration of 0, and one under
        // 0.2 makes the first pass land on the target.
        step = std::abs(group->volume - target) / duration * FadeStepSeconds;
    }
    for (;;) {
        {
            // This strong reference ends with the block, before the wait, so a running fade does
            // not keep the group alive.
            auto group = weak.lock();
            if (!group) co_return;
            if (group->volume == target) {
                group->fadeVolumeAction = {};
                co_return;
            }
            group->volume = MoveTowards(group->volume, target, step);
            group->ApplyVolume(group->volume * group->group_settings.volume_multiplier);
        }
        co_await Engine::WaitForSecondsRealtime(FadeStepSeconds);
    }
}

void AudioStreamContainer::Abandon() {
    CoroutineHandler::Kill(fadeVolumeAction);
    auto streams = elements;
    for (const auto& stream : streams)
        stream->Abandon();
    elements.clear();
}

} // namespace Velvetine::Audio
