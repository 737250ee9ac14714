/*
 * Holds the shared state of the audio framework, one stream container per group, and turns names
 * or clips into handlers ready to play. Public calls begin with EnsureInitialized, directly or
 * through the call they forward to, so the groups are built on first use and the loops below can
 * use every entry without a null check. Names are resolved by GetSound, and PlayNames also reads
 * pause tokens from a list and turns them into intervals. Failed lookups yield an empty handler
 * rather than null, so callers can chain options and start it regardless. A process reset drops
 * the groups and lets the next call build them again.
 */
#include "audio/AudioControllerBase.h"

#include <cmath>
#include <stdexcept>

#include "audio/Utils.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "localization/LocalizationManager.h"

namespace Velvetine::Audio {

struct AudioControllerReset {
    static void Reset() {
        // A restart of the program: voices let go without callbacks, groups made anew on next use.
        for (auto& group : AudioControllerBase::groups)
            if (group) group->Abandon();
        AudioControllerBase::groups = {};
        // Must be cleared along with the groups: were it still true, EnsureInitialized would
        // return early and the loops over the groups would meet null pointers.
        AudioControllerBase::_initialized = false;
    }
};

namespace {
Engine::ProcessReset gReset([] { AudioControllerReset::Reset(); });

// The seconds of a pause token; false when they do not parse.
bool ParsePause(std::string_view text, float& seconds) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // The number parser follows std::from_chars, which takes no leading plus, so "+0.5" is cut to
    // "0.5" first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    float value = 0;
    auto [end, ec] = Engine::Chars::FromChars(text.data(), text.data() + text.size(), value);
    // "inf" and "nan" parse as floats but are no length of time.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    // Written only on success; on failure the caller's value stays as it was.
    seconds = value;
    return true;
}

std::string JoinNames(std::span<const std::string_view> names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    return out;
}
} // namespace

void AudioControllerBase::EnsureInitialized() {
    if (_initialized) return;
    // Set before the work, so a nested call during the set-up returns at once instead of starting
    // it again.
    _initialized = true;
    // Happens once, ahead of the caller's own work, so a Pause(true) that is the very first call
    // still ends up paused.
    Engine::AudioListener::SetPause(false);
    // The position of a row is the group's index, used by GetGroup and by the group constants, so
    // rows must not be reordered on their own.
    const std::array<AudioGroupSettings, GroupCount> settings{{
        {false, false, 0.8f}, // FX
        {false, false, 1.0f}, // VOICE
        {true, true, 0.3f},   // MUSIC
    }};
    for (int i = 0; i < GroupCount; ++i)
        groups[i] = AudioStreamContainer::Create(settings[i], AudioGroupSettings::GetDefaultNameGroup(i));
}

// Only errors are printed; with `error` false the message is dropped, though the groups are still
// set up.
void AudioControllerBase::LogMessage(std::string_view msg, bool error) {
    EnsureInitialized();
    if (error) Engine::Debug::LogError(std::string(log_prefix) + std::string(msg));
}

void AudioControllerBase::LogMessage(std::string_view msg, std::string_view detail, bool error) {
    EnsureInitialized();
    if (error) Engine::Debug::LogError(std::string(log_prefix) + std::string(msg) + std::string(detail));
}

// Builds a handler from names and pause tokens, and never returns null. For pause 0.5, "a", pause
// 1, pause 0.5, "b", pause 2, with both sounds found, the clips are a and b and the intervals
// {0.5, 1.5, 2}: the wait before each clip, then one after the last.
std::shared_ptr<AudioHandler> AudioControllerBase::PlayNames(std::span<const std::string_view> sound) {
    if (sound.empty()) {
        LogMessage(EmptyNames, true);
        return MakePooled<AudioHandler>();
    }
    // A single name needs no intervals. It is not checked for a pause token, and a missing sound
    // gives an empty handler without the queue error below.
    if (sound.size() == 1) {
        ClipPtr clip = GetSound(sound[0]);
        return clip ? MakePooled<AudioHandler>(ClipArray(std::move(clip))) : MakePooled<AudioHandler>();
    }
    ClipArray clips;
    std::vector<float> intervals;
    float pause = 0;
    const std::string_view token = PAUSE;
    for (std::string_view name : sound) {
        if (name.starts_with(token)) {
            float seconds = 0;
            // Pauses in a row add up. A token whose number does not parse is skipped and never
            // looked up as a sound.
            if (ParsePause(name.substr(token.size()), seconds)) pause += seconds;
            continue;
        }
        Engine::Debug::Log(FindSoundLine);
        ClipPtr clip = GetSound(name);
        // The pause is not reset here, so the wait meant for a missing sound carries over to the
        // next one found.
        if (!clip) continue;
        Engine::Debug::Log(std::string(FoundSoundLine) + clip->Name());
        // Pushed together with the clip, also when it is 0, so that interval i belongs to clip i.
        intervals.push_back(pause);
        clips.PushBack(std::move(clip));
        pause = 0;
    }
    if (clips.Empty()) {
        LogMessage(NoSoundForQueue, JoinNames(sound), true);
        return MakePooled<AudioHandler>();
    }
    // A pause left after the last clip becomes one extra interval, so the list may be one longer
    // than the clips.
    if (pause > 0) intervals.push_back(pause);
    auto handler = MakePooled<AudioHandler>(std::move(clips));
    handler->Intervals(std::move(intervals));
    return handler;
}

std::shared_ptr<AudioHandler> AudioControllerBase::Play(std::span<const std::string_view> sound) {
    EnsureInitialized();
    return PlayNames(sound);
}
std::shared_ptr<AudioHandler> AudioControllerBase::Play(std::initializer_list<std::string_view> sound) {
    return Play(std::span<const std::string_view>(sound.begin(), sound.size()));
}
std::shared_ptr<AudioHandler> AudioControllerBase::Play(const std::vector<std::string>& sound) {
    std::vector<std::string_view> names(sound.begin(), sound.end());
    return Play(std::span<const std::string_view>(names));
}

std::shared_ptr<AudioHandler> AudioControllerBase::Play(std::span<const ClipPtr> clip) {
    EnsureInitialized();
    if (clip.empty()) {
        LogMessage(EmptyClips, true);
        return MakePooled<AudioHandler>();
    }
    return MakePooled<AudioHandler>(ClipArray(clip));
}
std::shared_ptr<AudioHandler> AudioControllerBase::Play(std::initializer_list<ClipPtr> clip) {
    return Play(std::span<const ClipPtr>(clip.begin(), clip.size()));
}

std::shared_ptr<AudioHandler> AudioControllerBase::PlayRandom(std::span<const std::string_view> sound) {
    EnsureInitialized();
    // Handed on so that Play reports the empty list; a random pick needs at least one entry.
    if (sound.empty()) return Play(sound);
    // The upper bound is exclusive: three names give 0, 1 or 2, each a valid start for the subspan
    // of one.
    const int pick = Engine::Random::Range(0, static_cast<int>(sound.size()));
    return Play(sound.subspan(static_cast<size_t>(pick), 1));
}
std::shared_ptr<AudioHandler> AudioControllerBase::PlayRandom(std::initializer_list<std::string_view> sound) {
    return PlayRandom(std::span<const std::string_view>(sound.begin(), sound.size()));
}
std::shared_ptr<AudioHandler> AudioControllerBase::PlayRandom(std::span<const ClipPtr> clip) {
    EnsureInitialized();
    if (clip.empty()) return Play(clip);
    const int pick = Engine::Random::Range(0, static_cast<int>(clip.size()));
    return Play(clip.subspan(static_cast<size_t>(pick), 1));
}

std::shared_ptr<PlayingSound> AudioControllerBase::PlayMusic(std::string_view name, float volume, bool loop) {
    EnsureInitialized();
    // A name that is not found gives a null clip, which the overload below accepts.
    return PlayMusic(GetSound(name), volume, loop);
}

std::shared_ptr<PlayingSound> AudioControllerBase::PlayMusic(ClipPtr clip, float volume, bool loop) {
    EnsureInitialized();
    // A missing clip is still a request: a handler with no clips, which plays nothing.
    auto handler = clip ? MakePooled<AudioHandler>(ClipArray(std::move(clip))) : MakePooled<AudioHandler>();
    // Of the play calls here, only music switches duplicates off.
    handler->Group(AudioGroupSettings::MUSIC).Volume(volume).AllowDuplicate(false).Loop(loop);
    return handler->Start();
}

std::shared_ptr<PlayingSound> AudioControllerBase::PlayVoice(std::string_view snd_name, float volume_override,
                                                             bool loop) {
    EnsureInitialized();
    const std::string_view names[1] = {snd_name};
    auto handler = PlayNames(names);
    handler->Group(AudioGroupSettings::VOICE).Volume(volume_override).Loop(loop);
    return handler->Start();
}

// Acts on the listener, so it covers all groups at once and leaves their own volumes as they are.
void AudioControllerBase::SetVolume(float volume) {
    EnsureInitialized();
    Engine::AudioListener::SetVolume(volume);
}

void AudioControllerBase::SetSoundsVolume(float volume, bool save_settings) {
    EnsureInitialized();
    for (auto& group : groups)
        if (!group->IsMusicLike()) group->SetVolume(volume, save_settings);
}

void AudioControllerBase::SetMusicVolume(float volume, bool save_settings) {
    EnsureInitialized();
    for (auto& group : groups)
        if (group->IsMusicLike()) group->SetVolume(volume, save_settings);
}

void AudioControllerBase::MuteAllStreams(bool param, bool save_settings) {
    EnsureInitialized();
    for (auto& group : groups)
        group->Mute(param, save_settings);
}

void AudioControllerBase::EnableSounds(bool param, bool save_settings) {
    MuteAllStreams(!param, save_settings);
}

// True as long as one group is unmuted, so muting the effects alone does not count as sound being
// off.
bool AudioControllerBase::IsEnabledSounds() {
    EnsureInitialized();
    for (auto& group : groups)
        if (!group->IsMuted()) return true;
    return false;
}

void AudioControllerBase::Pause(bool param) {
    EnsureInitialized();
    Engine::AudioListener::SetPause(param);
}

bool AudioControllerBase::IsPaused() {
    EnsureInitialized();
    return Engine::AudioListener::Pause();
}

// Adds up the counts of all groups: two stopped in one and one in another return 3.
int AudioControllerBase::StopSound(std::string_view snd_name) {
    EnsureInitialized();
    int total = 0;
    for (auto& group : groups)
        total += group->StopSound(snd_name);
    return total;
}

bool AudioControllerBase::IsSoundPlaying(std::string_view snd_name) {
    EnsureInitialized();
    for (auto& group : groups)
        if (group->IsSoundPlaying(snd_name)) return true;
    return false;
}

void AudioControllerBase::Release(bool leave_music) {
    EnsureInitialized();
    if (leave_music) {
        ReleaseLeaveMusic();
        return;
    }
    for (auto& group : groups)
        group->Release();
}

void AudioControllerBase::ReleaseLeaveMusic() {
    EnsureInitialized();
    for (auto& group : groups)
        if (!group->IsMusicLike()) group->Release();
}

// Lets a scene change silence everything but the music-like groups, which play on into the next
// scene.
void AudioControllerBase::OnSceneTransitionStart() {
    ReleaseLeaveMusic();
}

std::shared_ptr<AudioStreamContainer> AudioControllerBase::GetGroup(int index) {
    EnsureInitialized();
    try {
        // The range is tested first, so a bad index never reaches the array; -1 cast to size_t
        // would be a huge position.
        if (index < 0 || index >= GroupCount || !groups[static_cast<size_t>(index)])
            throw std::out_of_range("Index " + std::to_string(index) +
                                    " was outside the bounds of the group array.");
        return groups[static_cast<size_t>(index)];
    } catch (const std::out_of_range& e) {
        // The exception never leaves this method: it is thrown only to be logged here, and callers
        // get null, which they have to check for.
        Utils::LogException(e, GroupsNotInitialized);
        return nullptr;
    }
}

// The one place where names become clips. The result can be null, and the callers here allow for
// that.
ClipPtr AudioControllerBase::GetSound(std::string_view snd_name) {
    EnsureInitialized();
    return Localization::LocalizationManager::GetSound(snd_name);
}

} // namespace Velvetine::Audio
