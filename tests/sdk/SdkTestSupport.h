/*
 * Keeps tests apart by resetting process state before and after each one; a derived fixture should
 * call the base SetUp first and the base TearDown last, so that its own objects live between the
 * two resets.
 */
#pragma once
// A fresh process and a scratch data folder per test, and a reader of JSON Lines files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace SdkTest {

class Fixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    Engine::ScopedLogCapture log;

    void SetUp() override {
        Engine::ProcessState::ResetAll();
        // mkdtemp replaces the six X's in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "plushko-sdk-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        Engine::Application::SetPersistentDataPath(dir.string());
    }
    void TearDown() override {
        Engine::ProcessState::ResetAll();
        std::error_code ec;
        // A test may have taken rights away from the folder, and removing its contents needs them
        // back. The error code keeps teardown from throwing.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }
    int Errors() {
        int n = 0;
        for (const auto& e : log->Entries())
            n += e.level == Engine::LogLevel::Error;
        return n;
    }
};

inline std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    // A missing file gives an empty list, while a line that is not JSON, a blank one included,
    // throws.
    while (std::getline(in, line))
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

} // namespace SdkTest
