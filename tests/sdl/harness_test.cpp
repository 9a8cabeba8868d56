// The game's reliability options end to end, each in a child process: the monkey's runs, its
// summary and its refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using fbtest::has;
using fbtest::Outcome;
using fbtest::runGame;

TEST(Harness, TheMonkeyPlaysItsEventsOverEveryJobAndSumsThemUp) {
    for (const char* seed : {"1", "2", "3"}) {
        SCOPED_TRACE(seed);
        const fs::path data = fbtest::freshTempDir("monkey");
        const Outcome r = runGame({"--monkey", "3000", "--seed", seed, "--data-dir", data.string()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(has(r.out, "monkey: 3000 events, seed " + std::string(seed) + ",")) << r.out;
        for (const char* job : {"spray", "cleaning", "repair", "passcode", "protector", "disassembly"})
            EXPECT_TRUE(has(r.out, job)) << job << "\n" << r.out;
        EXPECT_TRUE(has(r.out, "scene loads")) << r.out;
        EXPECT_EQ(r.err, "") << "no warning on the way";
        EXPECT_TRUE(fs::exists(data / "settings.json"));
    }
}

TEST(Harness, TheMonkeyRefusesWhatItCannotDo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--monkey"},
        {"--monkey", "0"},
        {"--monkey", "-5"},
        {"--monkey", "12x"},
        {"--monkey", "100", "--autoplay"},
        {"--monkey", "100", "--frames", "10", "--screenshot", "x.png"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (auto& a : args) line += a + " ";
        const Outcome r = runGame(args);
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_TRUE(has(r.err, "Usage:")) << line << "\n" << r.err;
    }
}

}  // namespace
