#pragma once
// Plays the video stream of a local file into a texture, frame by frame on real (unscaled) time.
// A file that cannot be opened is a logged error and an `ErrorReceived` event, never a crash.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/video/VideoDecoder.h"

namespace Engine {

class Texture;
class RenderSystem;

class VideoPlayer : public Component {
public:
    static constexpr const char* LogPrefix = "VideoPlayer: ";

    VideoPlayer();
    ~VideoPlayer() override;

    void SetUrl(std::string path);
    const std::string& Url() const { return _url; }

    void SetLooping(bool loop) { _looping = loop; }
    bool IsLooping() const { return _looping; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlaybackSpeed(float speed) { _speed = speed < 0 ? 0 : speed; }
    float PlaybackSpeed() const { return _speed; }

    // Opens the file and decodes its first frame into the texture. Synchronous; true when prepared.
    bool Prepare();
    bool IsPrepared() const { return _prepared; }
    // Prepares when needed, then plays from the current position (the start after Stop or the end).
    void Play();
    void Pause();
    // Stops and rewinds; the texture keeps the last frame shown.
    void Stop();
    bool IsPlaying() const { return _playing; }

    double Time() const { return _time; }
    double Length() const { return _decoder.Duration(); }
    int Width() const { return _decoder.Width(); }
    int Height() const { return _decoder.Height(); }
    uint64_t FramesShown() const { return _framesShown; }

    // The texture frames are written into; the same object for the player's whole life, so widgets
    // can hold it before the video is prepared.
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }

    Event<VideoPlayer*>& Prepared() { return _preparedEvent; }
    // The end of the video: raised on every loop when looping, once otherwise.
    Event<VideoPlayer*>& LoopPointReached() { return _loopPointReached; }
    Event<VideoPlayer*, const std::string&>& ErrorReceived() { return _errorReceived; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Advances playback by `seconds` of real time (Update calls it with the frame's unscaled time).
    void Advance(double seconds);

private:
    void Fail(const std::string& message);
    void ShowPending();

    std::string _url;
    bool _looping = false;
    bool _playOnAwake = false;
    float _speed = 1;
    bool _prepared = false;
    bool _failed = false;
    bool _playing = false;
    bool _finished = false; // played to the end and rewound: the texture still shows the last frame
    bool _pending = false;  // a decoded frame not yet converted into the texture
    double _time = 0;
    uint64_t _framesShown = 0;
    int _preRenderToken = 0;
    RenderSystem* _renderSystem = nullptr;
    VideoDecoder _decoder;
    std::vector<uint8_t> _rgba;
    std::shared_ptr<Texture> _texture;
    Event<VideoPlayer*> _preparedEvent;
    Event<VideoPlayer*> _loopPointReached;
    Event<VideoPlayer*, const std::string&> _errorReceived;
};

} // namespace Engine
