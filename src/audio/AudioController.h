/*
 * Offers game code a static interface to the audio framework in which groups are named by
 * StreamGroup instead of an index. The PlaySound overloads accept names or clips, single or in
 * lists, and start playback at once; the other calls read or change one group. The calls that
 * cover all groups stay in the base class and are brought in beside them.
 */
#pragma once
// The game's face of the audio framework: typed group shortcuts and the PlaySound overloads.
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioControllerBase.h"

namespace Velvetine::Audio {

// A member declared here hides base members of the same name, so the using lines are needed to
// keep both forms callable: StopSound(name) searches every group, StopSound(name, group) just one.
class AudioController : public AudioControllerBase {
public:
    using AudioControllerBase::GetGroup;
    using AudioControllerBase::IsSoundPlaying;
    using AudioControllerBase::Release;
    using AudioControllerBase::StopSound;

    // Start-up: loads the localized sound catalogue. Called once, before any sound is played.
    static void Initialize();

    static std::shared_ptr<PlayingSound> PlaySound(std::string_view snd_name,
                                                   StreamGroup group = StreamGroup::FX,
                                                   float volume_override = 1, bool loop = false);
    // Takes the clip as it is, with no lookup by name.
    static std::shared_ptr<PlayingSound> PlaySound(ClipPtr clip, StreamGroup group = StreamGroup::FX,
                                                   float volume_override = 1, bool loop = false);
    // `intervals` stands before the volume here, so a volume can be given only together with it;
    // pass std::nullopt for none.
    static std::shared_ptr<PlayingSound> PlaySound(std::span<const ClipPtr> clips,
                                                   StreamGroup group = StreamGroup::FX,
                                                   std::optional<std::vector<float>> intervals = std::nullopt,
                                                   float volume_override = 1, bool loop = false);
    // Mind the third argument: for a list of names it is the interval, for a single name the
    // volume. A 0.5 there means half a second more in one case and half volume in the other.
    static std::shared_ptr<PlayingSound> PlaySound(std::span<const std::string_view> snd_name,
                                                   StreamGroup group = StreamGroup::FX, float interval = 0,
                                                   float volume_override = 1, bool loop = false);
    static std::shared_ptr<PlayingSound> PlaySound(std::initializer_list<std::string_view> snd_name,
                                                   StreamGroup group = StreamGroup::FX, float interval = 0,
                                                   float volume_override = 1, bool loop = false);
    static std::shared_ptr<PlayingSound> PlaySound(const std::vector<std::string>& snd_name,
                                                   StreamGroup group = StreamGroup::FX, float interval = 0,
                                                   float volume_override = 1, bool loop = false);

    static std::shared_ptr<AudioStreamContainer> GetGroup(StreamGroup group);
    static void SetStreamsVolume(StreamGroup group, float volume);
    static void MuteStreams(StreamGroup group, bool param, bool save_settings = false);
    // Returns the group's count of stopped sounds, 0 when the group is unavailable.
    static int StopSound(std::string_view snd_name, StreamGroup group);
    static void Release(StreamGroup group);
    static float GetGroupVolume(StreamGroup group);
    static bool GetGroupSoloMode(StreamGroup group);
    static bool IsSoundPlaying(std::string_view snd_name, StreamGroup group);

private:
    static std::shared_ptr<PlayingSound> Finish(const std::shared_ptr<AudioHandler>& handler,
                                                StreamGroup group, float volume_override, bool loop);
};

} // namespace Velvetine::Audio
