#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

AudioMixer::Voice* AudioMixer::At(VoiceId id) {
    // The caller must hold _mutex and drop the pointer before unlocking, since creating a voice
    // can move the whole vector.
    if (id < 0 || static_cast<size_t>(id) >= _voices.size() || !_voices[id].inUse) return nullptr;
    return &_voices[id];
}
const AudioMixer::Voice* AudioMixer::At(VoiceId id) const {
    if (id < 0 || static_cast<size_t>(id) >= _voices.size() || !_voices[id].inUse) return nullptr;
    return &_voices[id];
}

AudioMixer::VoiceId AudioMixer::CreateVoice() {
    std::lock_guard lock(_mutex);
    VoiceId id;
    if (!_free.empty()) {
        id = _free.back();
        _free.pop_back();
    } else {
        id = static_cast<VoiceId>(_voices.size());
        _voices.emplace_back();
        // The free list never holds more ids than there are slots, so with this capacity the push
        // in DestroyVoice does not allocate under the lock.
        _free.reserve(_voices.capacity());
    }
    // Slots are reused, so an id kept after DestroyVoice may later address somebody else's voice.
    _voices[id] = Voice{};
    _voices[id].inUse = true;
    return id;
}

void AudioMixer::DestroyVoice(VoiceId id) {
    std::shared_ptr<const AudioClip> clip;
    std::unique_ptr<AudioStreamDecoder> stream;
    std::shared_ptr<AudioMixerGroup> group;
    {
        std::lock_guard lock(_mutex);
        Voice* v = At(id);
        if (!v) return;
        // Released after the lock, so the mixing side never waits on a free.
        clip = std::move(v->clip);
        stream = std::move(v->stream);
        group = std::move(v->group);
        *v = Voice{};
        _free.push_back(id);
    }
}

void AudioMixer::SetSettings(VoiceId id, const Settings& settings) {
    std::lock_guard lock(_mutex);
    if (Voice* v = At(id)) v->settings = settings;
}

void AudioMixer::SetGroup(VoiceId id, std::shared_ptr<AudioMixerGroup> group) {
    {
        std::lock_guard lock(_mutex);
        // After the swap the parameter holds the old group, whose reference is dropped once the
        // lock is gone.
        if (Voice* v = At(id)) std::swap(v->group, group);
    }
}

void AudioMixer::Play(VoiceId id, std::shared_ptr<const AudioClip> clip, double startSeconds) {
    // A streamed clip's decoder is opened by the first buffer that is heard: a voice on a device
    // nobody hears (headless) only moves on and never decodes.
    std::unique_ptr<AudioStreamDecoder> stream;
    {
        std::lock_guard lock(_mutex);
        Voice* v = At(id);
        if (!v) return;
        // The swaps leave the previous clip and decoder in variables that outlive the lock, so
        // freeing them does not hold up mixing. The voice's decoder becomes null, which makes the
        // new clip open its own.
        std::swap(v->clip, clip);
        std::swap(v->stream, stream);
        // A decoder that failed to open earlier gets another try with each Play.
        v->streamFailed = false;
        const double frames = v->clip ? static_cast<double>(v->clip->Samples()) : 0.0;
        double position = std::max(0.0, startSeconds) * kMixerSampleRate;
        // The pitch is read here, so it must be set before Play for a backwards start. Position
        // equal to the length counts as finished, hence the small step back: a 48000-frame clip
        // starts near 47999.999999999, which is frame 47999.
        if (v->settings.pitch < 0 && position <= 0) position = frames - 1e-9;
        // A start beyond the clip is held at its length; the next mixed buffer then ends the
        // voice, or wraps it to 0 when it loops.
        v->position = std::min(position, frames);
        v->playing = v->clip != nullptr;
        v->paused = false;
        // Without this the first buffer would ramp from the gain of whatever the slot played
        // before.
        v->freshGain = true;
    }
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(_mutex);
    if (Voice* v = At(id)) {
        // Clip and decoder stay with the voice until the next Play or DestroyVoice.
        v->playing = false;
        v->paused = false;
        v->position = 0;
    }
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
    std::lock_guard lock(_mutex);
    // Pausing a voice that has not started does nothing, and Play clears the flag, so a pause
    // cannot be set in advance.
    if (Voice* v = At(id); v && v->playing) v->paused = paused;
}

void AudioMixer::SetTime(VoiceId id, double seconds) {
    std::lock_guard lock(_mutex);
    if (Voice* v = At(id); v && v->clip) {
        const double frames = static_cast<double>(v->clip->Samples());
        v->position = std::clamp(seconds * kMixerSampleRate, 0.0, frames);
    }
}

AudioMixer::State AudioMixer::GetState(VoiceId id) const {
    std::lock_guard lock(_mutex);
    const Voice* v = At(id);
    if (!v) return {};
    return State{v->playing, v->paused, v->playing ? v->position / kMixerSampleRate : 0.0};
}

size_t AudioMixer::VoiceCount() const {
    std::lock_guard lock(_mutex);
    return _voices.size() - _free.size();
}

size_t AudioMixer::PlayingCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(
        _voices.begin(), _voices.end(), [](const Voice& v) { return v.inUse && v.playing && !v.paused; }));
}

void AudioMixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * kMixerChannels * static_cast<size_t>(frames));
    const float master = ListenerVolume();
    const bool listenerPaused = ListenerPaused();
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices)
        if (v.inUse && v.playing && !v.paused) MixVoice(v, out, frames, master, listenerPaused);
    for (int i = 0; i < frames * kMixerChannels; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

void AudioMixer::Advance(int frames) {
    if (frames <= 0) return;
    const float master = ListenerVolume();
    const bool listenerPaused = ListenerPaused();
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices)
        if (v.inUse && v.playing && !v.paused) MixVoice(v, nullptr, frames, master, listenerPaused);
}

namespace {
// One frame's check of the mixing loop and of an unheard advance: a position past either end wraps round a
// looping clip and ends any other (false: the voice has stopped).
template <typename Voice> bool StayInClip(double& pos, double length, bool loop, Voice& v) {
    if (!(pos >= length || pos < 0)) return true;
    if (!loop) {
        v.playing = false;
        v.position = 0;
        return false;
    }
    pos = std::fmod(pos, length);
    if (pos < 0) pos += length;
    return true;
}

// Where a buffer leaves the voice: past either end, a looping clip wraps round and any other ends.
template <typename Voice> void SettleAtBufferEnd(Voice& v, double pos, double length, bool loop) {
    if (!loop && (pos >= length || pos < 0)) {
        v.playing = false;
        v.position = 0;
        return;
    }
    if (loop && (pos >= length || pos < 0)) {
        pos = std::fmod(pos, length);
        if (pos < 0) pos += length;
    }
    v.position = pos;
}

// A buffer nobody hears moves the voice on as mixing it would, to the bit, ends and wraps included.
template <typename Voice>
void AdvanceUnheard(Voice& v, double pos, int frames, double step, double length, bool loop) {
    if (step == 1.0 && pos >= 0 && pos == std::floor(pos)) {
        // Whole frames one at a time from a whole frame: exact, so one step lands where the loop
        // below would, without a pass per frame.
        pos += static_cast<double>(frames);
        if (pos >= length) {
            if (!loop) {
                v.playing = false;
                v.position = 0;
                return;
            }
            pos = std::fmod(pos, length);
        }
        v.position = pos;
        return;
    }
    // The same steps as the mixing loop, so positions and ends match it.
    for (int i = 0; i < frames; ++i) {
        if (!StayInClip(pos, length, loop, v)) return;
        pos += step;
    }
    SettleAtBufferEnd(v, pos, length, loop);
}
} // namespace

void AudioMixer::MixVoice(Voice& v, float* out, int frames, float master, bool listenerPaused) {
    if (listenerPaused && !v.settings.ignoreListenerPause) return; // held where it is
    const AudioClip* clip = v.clip.get();
    const size_t n = clip->Samples();
    if (n == 0) {
        v.playing = false;
        v.position = 0;
        return;
    }
    const float groupGain = v.group ? v.group->Gain() : 1.f;
    const float target = v.settings.mute ? 0.f : v.settings.volume * groupGain * master;
    // A short ramp per buffer keeps volume steps (fades, mutes) free of clicks.
    const float start = v.freshGain ? target : v.lastGain;
    v.freshGain = false;
    v.lastGain = target;
    const float gainStep = (target - start) / static_cast<float>(frames);

    const bool loop = v.settings.loop;
    const double step = v.settings.pitch;
    const double length = static_cast<double>(n);
    const float* data = clip->Data();
    const int channels = clip->Channels();
    if (!data && out && !v.stream && !v.streamFailed) {
        v.stream = clip->OpenStream();
        v.streamFailed = !v.stream; // silent from here on, without trying every buffer
    }
    double pos = v.position;
    if (!out) {
        AdvanceUnheard(v, pos, frames, step, length, loop);
        return;
    }
    for (int i = 0; i < frames; ++i) {
        if (!StayInClip(pos, length, loop, v)) return;
        const size_t idx = static_cast<size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(idx));
        const size_t next = idx + 1 < n ? idx + 1 : (loop ? 0 : n);
        const float gain = start + gainStep * static_cast<float>(i + 1);
        if (!data) {
            // Streamed: this frame and the next from the voice's decoder (silence where it has none).
            float a[2] = {0, 0}, b[2] = {0, 0};
            if (const float* f = v.stream ? v.stream->FrameAt(static_cast<int64_t>(idx)) : nullptr)
                std::copy(f, f + channels, a);
            if (frac != 0.f && next < n)
                if (const float* f = v.stream ? v.stream->FrameAt(static_cast<int64_t>(next)) : nullptr)
                    std::copy(f, f + channels, b);
            if (channels == 1) a[1] = a[0], b[1] = b[0];
            out[2 * i] += (a[0] + (b[0] - a[0]) * frac) * gain;
            out[2 * i + 1] += (a[1] + (b[1] - a[1]) * frac) * gain;
        } else if (channels == 1) {
            const float s0 = data[idx];
            const float s1 = next < n ? data[next] : 0.f;
            const float s = (s0 + (s1 - s0) * frac) * gain;
            out[2 * i] += s;
            out[2 * i + 1] += s;
        } else {
            const float l0 = data[2 * idx], r0 = data[2 * idx + 1];
            const float l1 = next < n ? data[2 * next] : 0.f;
            const float r1 = next < n ? data[2 * next + 1] : 0.f;
            out[2 * i] += (l0 + (l1 - l0) * frac) * gain;
            out[2 * i + 1] += (r0 + (r1 - r0) * frac) * gain;
        }
        pos += step;
    }
    SettleAtBufferEnd(v, pos, length, loop);
}

void AudioMixer::DeviceCallback(void* mixer, uint8_t* stream, int length) {
    // SDL gives the length in bytes; a stereo float frame takes 8, so 8192 bytes are 1024 frames.
    const int frames = length / static_cast<int>(sizeof(float) * kMixerChannels);
    static_cast<AudioMixer*>(mixer)->Render(reinterpret_cast<float*>(stream), frames);
}

} // namespace Engine
