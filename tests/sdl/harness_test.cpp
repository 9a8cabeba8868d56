// The game's reliability options end to end, each in a child process: the monkey's runs, its
// summary and its refusals; the exit status of a run stopped by a signal.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

// True once the child catches `signal` (its handler is installed), read from /proc; false if it
// has not within ten seconds.
bool catches(const fbtest::GameProcess& child, int signal) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream status("/proc/" + std::to_string(child.pid()) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigCgt:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

TEST(Harness, ABoundedRunStoppedByASignalFailsWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int signal;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--frames", "100000000"}, {}, SIGTERM},
        {{"--headless", "--seconds", "1000000"}, {}, SIGINT},
        {{"--headless", "--autoplay", "--levels", "100000"}, {}, SIGTERM},
        {{"--monkey", "1000000000"}, {}, SIGINT},
        {{"--frames", "100000000", "--no-vsync"}, kOffscreen, SIGTERM},
    };
    for (const Case& c : cases) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", fbtest::freshTempDir("signal").string()});
        fbtest::GameProcess child(args, c.env);
        ASSERT_TRUE(catches(child, c.signal));
        // Let it get into its frames before the signal.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        child.signal(c.signal);
        const Outcome r = child.wait();
        EXPECT_EQ(r.code, 1) << r.err;
        const std::string name = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
        EXPECT_TRUE(has(r.err, "stopped by " + name)) << r.err;
        EXPECT_FALSE(has(r.out, "monkey: ")) << "no summary for a run cut short";
    }
}

TEST(Harness, AnEndlessRunStoppedByASignalHasFinished) {
    // Nothing was asked but to play: stopping it is the way it ends.
    for (const auto& env : {std::vector<std::string>{}, kOffscreen}) {
        std::vector<std::string> args = {"--data-dir", fbtest::freshTempDir("endless").string()};
        if (env.empty()) args.push_back("--headless");
        fbtest::GameProcess child(args, env);
        ASSERT_TRUE(catches(child, SIGTERM));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        child.signal(SIGTERM);
        const Outcome r = child.wait();
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_FALSE(has(r.err, "stopped by")) << r.err;
    }
}

}  // namespace
