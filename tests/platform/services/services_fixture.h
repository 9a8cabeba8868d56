#pragma once
// A headless engine whose data folder is a private temporary folder (or none), for the services.

#include <memory>
#include <thread>

#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/store/store_test_support.h"

namespace fbtest {

class ServicesTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        engine.reset();
        TempDirTest::TearDown();
    }
    // `withFolder` false: no data folder, everything in memory.
    void boot(bool withFolder = true) {
        fb::EngineConfig config;
        if (withFolder) config.dataDir = dir;
        engine.reset();
        engine = std::make_unique<fb::Engine>(config);
    }
    void boot(const std::filesystem::path& dataDir) {
        fb::EngineConfig config;
        config.dataDir = dataDir;
        engine.reset();
        engine = std::make_unique<fb::Engine>(config);
    }

    fb::Engine& e() { return *engine; }
    fb::Services& svc() { return engine->services(); }
    fb::SettingsStore& settings() { return engine->settings(); }
    void frames(int n) { engine->runFrames(n, kStep); }
    void seconds(float s) { engine->runSeconds(s, kStep); }
    uint64_t frame() const { return engine->time().frameCount; }
    // The clock every journal line is stamped with in these tests.
    void fixClock() { svc().localClock()->fix({2026, 3, 12, 9, 41, 7}); }
    static constexpr const char* kStamp = "2026-03-12T09:41:07";

    static constexpr float kStep = 1.0f / 60.0f;
    std::unique_ptr<fb::Engine> engine;
    std::thread::id mainThread;
};

}  // namespace fbtest
