#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <cmath>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/media/MediaBackend.h"

namespace Engine {
namespace {
constexpr int kVirtualBlockFrames = 1024;
// Said once by the runtime's audio system, which tries the device once.
void ReportSilentRun(const std::string& reason) {
    Debug::LogWarning("Audio: no audio device (" + reason + "); running silent");
}

#ifndef __EMSCRIPTEN__
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// SDL tries ALSA through the system's libasound, which prints every step of a failed search for a
// sound card to stderr (eight lines on a machine without one). The one line that matters is ours,
// from SDL's error; libasound is the same library SDL opens, so its handler is set here first.
struct Alsa {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    int (*setHandler)(Handler) = nullptr;

    bool BindAll(void* handle) {
        return SharedLibrary::Bind(handle, setHandler, "snd_lib_error_set_handler");
    }
};

void SilenceAlsaErrors() {
    static SharedLibrary::OnFirstUse<Alsa> alsa("libasound.so.2", "sound");
    static std::once_flag once;
    std::call_once(once, [] {
        if (const Alsa* library = alsa.Get()) library->setHandler(&QuietAlsa);
    });
}
#endif
} // namespace

AudioSystem::AudioSystem() {
    _scratch.resize(static_cast<size_t>(kVirtualBlockFrames) * kMixerChannels);
    if (Application::IsHeadless()) return;
#ifndef __EMSCRIPTEN__
    SilenceAlsaErrors();
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportSilentRun(SDL_GetError());
        return;
    }
    _sdlAudioInitialised = true;
    SDL_AudioSpec want{};
    want.freq = kMixerSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixerChannels;
    want.samples = 1024;
    want.callback = &AudioMixer::DeviceCallback;
    want.userdata = _mixer.get();
    // No allowed changes: SDL converts to whatever the hardware wants, the mixer stays as it is.
    SDL_AudioSpec have{};
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        ReportSilentRun(SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(_device, 0);
    // Streamed sounds will be decoded for this device: load the decoders now, on this thread, rather
    // than in the middle of the first buffer of music.
    std::string mediaError;
    if (!Media::Load(&mediaError)) Debug::LogError("Audio: streamed sounds will be silent: " + mediaError);
}

AudioSystem::~AudioSystem() {
    // Closing waits for a running callback, so the mixer is not touched after this.
    if (_device) SDL_CloseAudioDevice(_device);
    if (_sdlAudioInitialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioSystem& AudioSystem::Get() {
    return Runtime::Current()->GetOrAddSystem<AudioSystem>();
}

std::shared_ptr<AudioMixer> AudioSystem::SharedMixer() {
    if (Runtime::Current()) return Get().Mixer();
    static std::shared_ptr<AudioMixer> detached = std::make_shared<AudioMixer>();
    return detached;
}

void AudioSystem::OnRealTime(float unscaledDeltaTime) {
    if (_device || unscaledDeltaTime <= 0) return;
    // Frames follow the running total of real time, so rounding never drifts however long the run.
    _elapsedSeconds += static_cast<double>(unscaledDeltaTime);
    const auto target = static_cast<long long>(std::llround(_elapsedSeconds * kMixerSampleRate));
    long long frames = target - _renderedFrames;
    _renderedFrames = std::max(target, _renderedFrames);
    while (frames > 0) {
        const int block = static_cast<int>(std::min<long long>(frames, kVirtualBlockFrames));
        if (_capturing) {
            _mixer->Render(_scratch.data(), block);
            _capture.insert(_capture.end(), _scratch.begin(), _scratch.begin() + block * kMixerChannels);
        } else {
            _mixer->Advance(block); // nobody hears the virtual device: only time moves on
        }
        frames -= block;
    }
}

void AudioSystem::StartCapture() {
    _capturing = true;
    _capture.clear();
}

std::vector<float> AudioSystem::TakeCapture() {
    _capturing = false;
    return std::exchange(_capture, {});
}

} // namespace Engine
