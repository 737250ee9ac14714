// Built with nothing but `pkg-config --cflags --libs velvetine-audio`: the headers are found, the
// libraries link in their order, and the program runs a frame with the locator.
#include <audio/AudioController.h>
#include <engine/core/Application.h>
#include <engine/core/Runtime.h>
#include <engine/core/Scene.h>
#include <services/ServiceProvider.h>
#include <services/StorageModule.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Engine::Application::SetPersistentDataPath(argv[1]);
    Engine::Application::SetHeadless(true);
    Engine::Runtime runtime;
    runtime.GetScene().CreateGameObject("ServiceProvider")->AddComponent<VelvetineCore::ServiceProvider>();
    runtime.Frame(1.f / 60);
    const int runs = VelvetineCore::StorageModule::GetValue<int>("runs", 0) + 1;
    VelvetineCore::StorageModule::SetValue<int>("runs", runs);
    const bool saved = VelvetineCore::StorageModule::Flush();
    std::printf("runs %d, FX volume %.1f\n", runs,
                Velvetine::Audio::AudioController::GetGroupVolume(Velvetine::Audio::StreamGroup::FX));
    runtime.NotifyQuit();
    return saved ? 0 : 1;
}
