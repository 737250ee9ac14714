#pragma once
// A headless game world for the audio framework's tests: fresh data and assets folders, a runtime on
// the virtual audio device, storage started, and small clips of known length written as WAV files.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "audio/AudioController.h"
#include "audio/AudioStream.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFiles.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/StorageModule.h"

namespace AudioTest {

class AudioWorld : public ::testing::Test {
protected:
    std::filesystem::path data;
    std::filesystem::path assets;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::ScopedLogCapture log;
    float dt = 0.01f;
    bool loadCatalogue = true; // false: the test starts the sound catalogue itself

    void SetUp() override {
        Engine::ProcessState::ResetAll();
        data = MakeTemp("plushko-audio-data-XXXXXX");
        assets = MakeTemp("plushko-audio-assets-XXXXXX");
        Engine::Application::SetHeadless(true);
        Engine::Application::SetPersistentDataPath(data.string());
        Engine::Application::SetAssetsPath(assets.string());
        WriteClips();
        Boot();
    }
    void TearDown() override {
        runtime.reset();
        Engine::ProcessState::ResetAll();
        std::filesystem::remove_all(data);
        std::filesystem::remove_all(assets);
    }

    // The clips every test can ask for by name, at the mixer rate so lengths are exact.
    virtual void WriteClips() {
        Clip("Sounds/a.wav", 0.5f, 0.25f);
        Clip("Sounds/b.wav", 0.3f, 0.5f);
        Clip("Sounds/long.wav", 2.0f, 0.1f);
        Clip("Sounds/music.wav", 1.0f, 0.2f);
        Clip("Sounds/other_music.wav", 1.0f, 0.3f);
        Clip("Sounds/Go_Down.wav", 0.2f, 0.4f);
        Clip("Sounds/button_click.wav", 0.05f, 0.5f);
    }
    void Clip(const std::string& relative, float seconds, float level) {
        const auto path = assets / relative;
        std::filesystem::create_directories(path.parent_path());
        WriteFile(path.string(), MakeWav(Level(level, static_cast<size_t>(seconds * 48000)), 1, 48000, 16));
    }

    // Starts the game's side of things as start-up does: storage, then the sound catalogue.
    void Boot() {
        runtime = std::make_unique<Engine::Runtime>();
        VelvetineCore::StorageModule::Initialize();
        if (loadCatalogue) Velvetine::Audio::AudioController::Initialize();
    }
    // Quits (storage is flushed) and starts again on the same data folder, as a second run would.
    void Restart() {
        runtime->NotifyQuit();
        runtime.reset();
        Engine::ProcessState::ResetAll();
        Engine::Application::SetHeadless(true);
        Engine::Application::SetPersistentDataPath(data.string());
        Engine::Application::SetAssetsPath(assets.string());
        Boot();
    }
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i)
            runtime->Frame(dt);
    }
    void Frame() { runtime->Frame(dt); }

    // A clip made in memory, at a steady level.
    static Velvetine::Audio::ClipPtr AudioClip(const std::string& name, float seconds, float level = 0.1f) {
        return Engine::AudioClip::Create(
            name, std::vector<float>(static_cast<size_t>(seconds * 48000), level), 1, 48000);
    }
    static std::filesystem::path MakeTemp(const char* name) {
        std::string pattern = (std::filesystem::temp_directory_path() / name).string();
        return mkdtemp(pattern.data());
    }
};

} // namespace AudioTest
