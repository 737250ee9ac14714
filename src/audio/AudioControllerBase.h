#pragma once
// The audio facade: plays sounds by name in three groups (effects, voice, music) and offers the
// game-wide operations (mute, volumes, stop by name, release, master volume and pause). All state is
// class-wide; the groups are made on first use and live for the rest of the run.
#include <array>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioGroupSettings.h"
#include "audio/AudioHandler.h"
#include "audio/AudioStream.h"
#include "audio/AudioStreamContainer.h"
#include "audio/AudioTypes.h"
#include "audio/PlayingSound.h"

namespace Velvetine::Audio {

class AudioControllerBase {
public:
    static constexpr const char* PAUSE = "||";
    static constexpr const char* log_prefix = "AudioController: ";
    static constexpr const char* EmptyNames = "ArgumentNull - Audio clip names can not be empty!";
    static constexpr const char* EmptyClips = "ArgumentNull - AudioClips can not be empty!";
    static constexpr const char* NoSoundForQueue = "No sound was found for a queue! Sound Names: ";
    static constexpr const char* FindSoundLine = "go to find sound";
    static constexpr const char* FoundSoundLine = "____";
    static constexpr const char* GroupsNotInitialized = "Audio Groups are not initialized!";
    static constexpr int GroupCount = 3;

    // Builds a handler for one name or a sequence of names and pause tokens ("||" and seconds); not started.
    static std::shared_ptr<AudioHandler> Play(std::span<const std::string_view> sound);
    static std::shared_ptr<AudioHandler> Play(std::initializer_list<std::string_view> sound);
    static std::shared_ptr<AudioHandler> Play(const std::vector<std::string>& sound);
    static std::shared_ptr<AudioHandler> Play(std::span<const ClipPtr> clip);
    static std::shared_ptr<AudioHandler> Play(std::initializer_list<ClipPtr> clip);
    static std::shared_ptr<AudioHandler> PlayRandom(std::span<const std::string_view> sound);
    static std::shared_ptr<AudioHandler> PlayRandom(std::initializer_list<std::string_view> sound);
    static std::shared_ptr<AudioHandler> PlayRandom(std::span<const ClipPtr> clip);

    static std::shared_ptr<PlayingSound> PlayMusic(std::string_view name, float volume = 1, bool loop = true);
    static std::shared_ptr<PlayingSound> PlayMusic(ClipPtr clip, float volume = 1, bool loop = true);
    static std::shared_ptr<PlayingSound> PlayVoice(std::string_view snd_name, float volume_override = 1,
                                                   bool loop = false);

    // The engine's master output volume (not kept in storage).
    static void SetVolume(float volume);
    static void SetSoundsVolume(float volume, bool save_settings = false);
    static void SetMusicVolume(float volume, bool save_settings = false);
    static void MuteAllStreams(bool param, bool save_settings = false);
    static void EnableSounds(bool param, bool save_settings = false);
    static bool IsEnabledSounds();
    // The engine's global audio pause; sounds started to ignore it go on.
    static void Pause(bool param);
    static bool IsPaused();
    static int StopSound(std::string_view snd_name);
    static bool IsSoundPlaying(std::string_view snd_name);
    static void Release(bool leave_music = false);
    static void ReleaseLeaveMusic();
    static void OnSceneTransitionStart();
    static std::shared_ptr<AudioStreamContainer> GetGroup(int index);
    static ClipPtr GetSound(std::string_view snd_name);
    // Errors go to the log with the facade's prefix; informational messages are not written.
    static void LogMessage(std::string_view msg, bool error = false);
    // The same for a message in two parts, joined only when it is written.
    static void LogMessage(std::string_view msg, std::string_view detail, bool error);

    static bool IsInitialized() { return _initialized; }

protected:
    static void EnsureInitialized();
    static std::shared_ptr<AudioHandler> PlayNames(std::span<const std::string_view> sound);

private:
    static inline bool _initialized = false;
    static inline std::array<std::shared_ptr<AudioStreamContainer>, GroupCount> groups{};
    friend struct AudioControllerReset;
};

} // namespace Velvetine::Audio
