#pragma once
// A headless engine with a manual clock for behaviour tests: frames advance by a fixed step, input
// comes from what the test scripts, nothing is written outside the test's own temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/engine.h"

namespace fbtest {

inline std::filesystem::path freshTempDir(const std::string& tag) {
    auto base = std::filesystem::temp_directory_path() / "fixbench-tests";
    std::filesystem::create_directories(base);
    std::string pattern = (base / (tag + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    return made ? std::filesystem::path(made) : base / tag;
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { engine = std::make_unique<fb::Engine>(fb::EngineConfig{}); }
    void TearDown() override { engine.reset(); }

    fb::Engine& e() { return *engine; }
    void frames(int n) { engine->runFrames(n, kStep); }
    void seconds(float s) { engine->runSeconds(s, kStep); }

    static constexpr float kStep = 1.0f / 60.0f;
    std::unique_ptr<fb::Engine> engine;
};

}  // namespace fbtest
