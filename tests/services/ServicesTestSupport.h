#pragma once
// A fresh process state, a runtime and a scratch data folder for each services test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/BaseGameServicesProvider.h"

namespace ServicesTest {

class Fixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    Engine::ScopedLogCapture log;
    std::unique_ptr<Engine::Runtime> runtime;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "plushko-services-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        Engine::ProcessState::ResetAll();
        Engine::Application::SetPersistentDataPath(dir.string());
        runtime = std::make_unique<Engine::Runtime>();
    }
    void TearDown() override {
        runtime.reset();
        Engine::ProcessState::ResetAll();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Quit, then start again on the same data folder, as a new process would.
    void Restart() {
        runtime->NotifyQuit();
        runtime.reset();
        Engine::ProcessState::ResetAll();
        runtime = std::make_unique<Engine::Runtime>();
    }
    Engine::Scene& GetScene() { return runtime->GetScene(); }
    std::filesystem::path SaveFilePath() const { return dir / "plushko.es3"; }
    std::string SaveFileText() const {
        std::ifstream in(SaveFilePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Runs frames until the internet checker, probing `url`, reports the internet (two seconds in).
inline bool ComeOnline(Engine::Runtime& runtime, const std::string& url);

// Records what the storage side asks of the game services.
class RecordingGameServices : public VelvetineCore::BaseGameServicesProvider {
public:
    std::vector<bool> syncRequests;
    void SyncToCloud(bool force) override { syncRequests.push_back(force); }
};

} // namespace ServicesTest

#include "services/InternetChecker.h"

inline bool ServicesTest::ComeOnline(Engine::Runtime& runtime, const std::string& url) {
    auto* checker = runtime.GetScene()
                        .CreateGameObject("InternetChecker")
                        ->AddComponent<VelvetineCore::InternetChecker>();
    checker->SetURL(url);
    for (int i = 0; i < 100 && !VelvetineCore::InternetChecker::InternetAvailable(); ++i)
        runtime.Frame(0.05f);
    return VelvetineCore::InternetChecker::InternetAvailable();
}
