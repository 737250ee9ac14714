/*
 * Turns elapsed time into decoded frames and keeps the newest one in a texture. Advance moves the
 * clock and decodes whatever is due, while ShowPending converts pixels from a callback that runs
 * before rendering. The two meet in _pending, so frames that are skipped over cost no conversion.
 * Prepare opens the file and must succeed before anything plays; a failure sticks until SetUrl
 * brings another path.
 */
#include "engine/video/VideoPlayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace Engine {

VideoPlayer::VideoPlayer() : _texture(Texture::Create(1, 1, Color::Black())) {}

VideoPlayer::~VideoPlayer() {
    // The callback captures this, so it must not outlive the player.
    if (_renderSystem && _preRenderToken) _renderSystem->RemovePreRenderCallback(_preRenderToken);
}

void VideoPlayer::SetUrl(std::string path) {
    if (path == _url) return;
    _url = std::move(path);
    _decoder.Close();
    // The texture is not touched here: the old picture stays until the new file's first frame is
    // converted.
    _prepared = _failed = _playing = _pending = _finished = false;
    _time = 0;
}

// The state is settled before the event goes out, so a listener already sees a stopped, unprepared
// player.
void VideoPlayer::Fail(const std::string& message) {
    _failed = true;
    _prepared = _playing = false;
    Debug::LogError(std::string(LogPrefix) + message, GetGameObject());
    if (_errorReceived.HasSubscribers()) _errorReceived.Invoke(this, message);
}

bool VideoPlayer::Prepare() {
    if (_prepared) return true;
    // One failure per file is enough; a new url tries again.
    if (_failed) return false;
    if (_url.empty()) {
        Fail("no file to play");
        return false;
    }
    if (!_decoder.Open(_url)) {
        Fail(_decoder.Error());
        return false;
    }
    if (!_decoder.Next()) {
        _decoder.Close();
        Fail("no frame could be decoded from '" + _url + "'");
        return false;
    }
    _prepared = true;
    _time = _decoder.FrameTime();
    // ShowPending returns early unless both _prepared and _pending are set, so both come before
    // the call.
    _pending = true;
    ShowPending();
    if (_preparedEvent.HasSubscribers()) _preparedEvent.Invoke(this);
    return true;
}

void VideoPlayer::Play() {
    if (!Prepare()) return;
    // After the end the decoder already stands on the first frame but nothing has marked it for
    // conversion.
    if (_finished) _pending = true;
    _finished = false;
    _playing = true;
}

void VideoPlayer::Pause() {
    _playing = false;
}

void VideoPlayer::Stop() {
    _playing = false;
    if (!_prepared) return;
    // Back to the first frame, ready for the next Play.
    if (_decoder.Rewind() && _decoder.Next()) {
        _time = _decoder.FrameTime();
        _pending = true;
    }
}

void VideoPlayer::OnEnable() {
    _renderSystem = &RenderSystem::Get();
    // Token 0 means not registered; the test keeps a repeated enable from adding a second
    // callback.
    if (!_preRenderToken) _preRenderToken = _renderSystem->AddPreRenderCallback([this] { ShowPending(); });
    if (_playOnAwake && !_url.empty()) Play();
}

void VideoPlayer::OnDisable() {
    _playing = false;
    if (_renderSystem && _preRenderToken) _renderSystem->RemovePreRenderCallback(_preRenderToken);
    _preRenderToken = 0;
}

void VideoPlayer::Update() {
    if (_playing) Advance(Time::UnscaledDeltaTime());
}

void VideoPlayer::Advance(double seconds) {
    if (!_playing || !_prepared || seconds <= 0) return;
    _time += seconds * _speed;
    // The floor of 1 keeps a rate of 0 from dividing by zero. At 25 frames a second a frame lasts
    // 0.04 s: with frame 0.04 current and the clock at 0.13, the loop decodes 0.08 and 0.12 and
    // stops, because 0.16 is not due.
    const double frame = 1.0 / std::max(1.0, _decoder.FrameRate());
    // Decode every frame that is due; only the last one is converted, and only when drawn.
    for (int guard = 0; guard < 100000 && _decoder.FrameTime() + frame <= _time + 1e-9; ++guard) {
        if (_decoder.Next()) {
            _pending = true;
            continue;
        }
        double end = _decoder.FrameTime() + frame;
        if (_loopPointReached.HasSubscribers()) _loopPointReached.Invoke(this);
        // A listener may have stopped, paused or replaced the video.
        if (!_playing || !_prepared) return;
        if (!_looping) {
            _playing = false;
            _time = end;
            // The next Play starts again from the beginning.
            if (_decoder.Rewind() && _decoder.Next()) _time = _decoder.FrameTime();
            _finished = true;
            return;
        }
        // The overshoot carries into the next round: a clock at 10.03 with the end at 10.00 goes
        // on from 0.03, so loops do not drift.
        _time = std::max(0.0, _time - end);
        if (!_decoder.Rewind() || !_decoder.Next()) {
            Fail("cannot loop '" + _url + "'");
            return;
        }
        _pending = true;
    }
}

void VideoPlayer::ShowPending() {
    if (!_pending || !_prepared) return;
    // Cleared before converting, so a frame that fails to convert is dropped and not retried at
    // every render.
    _pending = false;
    if (!_decoder.ConvertCurrent(_rgba)) return;
    _texture->Assign(_decoder.Width(), _decoder.Height(), _rgba.data());
    ++_framesShown;
}

} // namespace Engine
