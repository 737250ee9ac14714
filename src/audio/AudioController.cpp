/*
 * Turns the game's typed sound requests into calls on the base class. Each PlaySound overload gets
 * a handler from the base, sets group, volume and loop on it, adds any intervals, and only then
 * starts it and returns the playing sound. The calls for one group fetch it through GetGroup and
 * fall back to doing nothing, 0 or false when that returns null.
 */
#include "audio/AudioController.h"

#include "localization/LocalizationManager.h"

namespace Velvetine::Audio {

void AudioController::Initialize() {
    // The stream groups are not made here; EnsureInitialized builds them on first use.
    Localization::LocalizationManager::StaticAwake();
}

// The shared last step for requests without intervals. The options go in before Start, which hands
// back the sound.
std::shared_ptr<PlayingSound> AudioController::Finish(const std::shared_ptr<AudioHandler>& handler,
                                                      StreamGroup group, float volume_override, bool loop) {
    handler->Group(static_cast<int>(group)).Volume(volume_override).Loop(loop);
    return handler->Start();
}

std::shared_ptr<PlayingSound> AudioController::PlaySound(std::string_view snd_name, StreamGroup group,
                                                         float volume_override, bool loop) {
    // PlayNames, unlike Play, leaves this call to its caller.
    EnsureInitialized();
    // A list of one takes the single-name path of PlayNames, so a pause token given here is looked
    // up as a sound name and not read as a pause.
    const std::string_view names[1] = {snd_name};
    return Finish(PlayNames(names), group, volume_override, loop);
}

std::shared_ptr<PlayingSound> AudioController::PlaySound(ClipPtr clip, StreamGroup group,
                                                         float volume_override, bool loop) {
    const ClipPtr clips[1] = {std::move(clip)};
    return Finish(Play(std::span<const ClipPtr>(clips)), group, volume_override, loop);
}

std::shared_ptr<PlayingSound> AudioController::PlaySound(std::span<const ClipPtr> clips, StreamGroup group,
                                                         std::optional<std::vector<float>> intervals,
                                                         float volume_override, bool loop) {
    auto handler = Play(clips);
    handler->Group(static_cast<int>(group)).Volume(volume_override).Loop(loop);
    // Intervals have to be in place before Start, which is why this overload does not go through
    // Finish.
    handler->Intervals(std::move(intervals));
    return handler->Start();
}

std::shared_ptr<PlayingSound> AudioController::PlaySound(std::span<const std::string_view> snd_name,
                                                         StreamGroup group, float interval,
                                                         float volume_override, bool loop) {
    auto handler = Play(snd_name);
    handler->Group(static_cast<int>(group)).Volume(volume_override).Loop(loop);
    // Pauses written into the name list are already on the handler, so these are added rather than
    // set. Three names with interval 0.5 add {0.5, 0.5, 0.5}; 0 or less adds nothing.
    if (interval > 0) {
        const std::vector<float> added(snd_name.size(), interval);
        handler->AddIntervals(added);
    }
    return handler->Start();
}

std::shared_ptr<PlayingSound> AudioController::PlaySound(std::initializer_list<std::string_view> snd_name,
                                                         StreamGroup group, float interval,
                                                         float volume_override, bool loop) {
    return PlaySound(std::span<const std::string_view>(snd_name.begin(), snd_name.size()), group, interval,
                     volume_override, loop);
}

std::shared_ptr<PlayingSound> AudioController::PlaySound(const std::vector<std::string>& snd_name,
                                                         StreamGroup group, float interval,
                                                         float volume_override, bool loop) {
    // Views into the caller's strings, without copying text; they are needed only during this
    // call.
    const std::vector<std::string_view> names(snd_name.begin(), snd_name.end());
    return PlaySound(std::span<const std::string_view>(names), group, interval, volume_override, loop);
}

std::shared_ptr<AudioStreamContainer> AudioController::GetGroup(StreamGroup group) {
    // The enum value is used directly as the group's index, so its numbering must follow the order
    // of the settings in EnsureInitialized.
    return AudioControllerBase::GetGroup(static_cast<int>(group));
}

void AudioController::SetStreamsVolume(StreamGroup group, float volume) {
    // The false is save_settings: a volume set this way is not asked to be stored.
    if (auto g = GetGroup(group)) g->SetVolume(volume, false);
}

void AudioController::MuteStreams(StreamGroup group, bool param, bool save_settings) {
    if (auto g = GetGroup(group)) g->Mute(param, save_settings);
}

int AudioController::StopSound(std::string_view snd_name, StreamGroup group) {
    auto g = GetGroup(group);
    return g ? g->StopSound(snd_name) : 0;
}

void AudioController::Release(StreamGroup group) {
    if (auto g = GetGroup(group)) g->Release();
}

float AudioController::GetGroupVolume(StreamGroup group) {
    auto g = GetGroup(group);
    // 0 can mean a silent group as well as one that is not there.
    return g ? g->Volume() : 0.f;
}

bool AudioController::GetGroupSoloMode(StreamGroup group) {
    auto g = GetGroup(group);
    return g && g->Solo();
}

bool AudioController::IsSoundPlaying(std::string_view snd_name, StreamGroup group) {
    auto g = GetGroup(group);
    return g && g->IsSoundPlaying(snd_name);
}

} // namespace Velvetine::Audio
