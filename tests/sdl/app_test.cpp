// The `fixbench` executable end to end: options, exit codes, messages, the data folder, the
// screenshot, the silent-audio warning. Each case runs the real program in a child process with an
// environment of its own.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;

using fbtest::has;
using fbtest::Outcome;
using fbtest::slurp;

// Runs the game with `args` in an environment of PATH, HOME and `env` only.
Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    // The child does not inherit the caller's variables, so display, audio and font settings reach
    // it only when a test passes them.
    return fbtest::runGame(args, env);
}

// Lets the windowed path run, drawing included, on a machine with neither a screen nor a sound
// device.
const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

TEST(App, HelpListsEveryOptionAndExitsZero) {
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* opt :
         {"--headless", "--frames", "--seconds", "--data-dir", "--seed", "--screenshot", "--help"})
        EXPECT_TRUE(has(r.out, opt)) << opt;
}

// Exit code 2 is kept for command line mistakes; failures while starting or running give 1. The
// usage goes to the error stream and standard output stays empty.
TEST(App, ABadCommandLinePrintsTheUsageAndExitsTwo) {
    // Covers an unknown option, a stray word, a missing value, zero, trailing letters, negative
    // and non-finite numbers, and a seed too large for 64 bits. The rest are a value given to a
    // plain flag, two run lengths at once, a screenshot without a run length, and a screenshot of
    // a headless run.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"stray"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "12abc"},
        {"--seconds", "-1"},
        {"--seconds", "nan"},
        {"--seed", "-3"},
        {"--seed", "99999999999999999999999"},
        {"--headless=yes"},
        {"--frames", "5", "--seconds", "1"},
        {"--screenshot", "x.png"},
        {"--headless", "--frames", "3", "--screenshot", "x.png"},
    };
    for (const auto& args : cases) {
        const Outcome r = run(args);
        std::string line;
        for (auto& a : args) line += a + " ";
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_TRUE(has(r.err, "Usage:")) << line << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << line;
    }
}

TEST(App, HeadlessRunsAreBoundedAndUseTheDataFolder) {
    // Two levels that do not exist yet, so the program has to create the parents as well. The seed
    // uses the form with an equals sign, which options that take a value accept.
    const fs::path data = fbtest::freshTempDir("app-data") / "nested" / "folder";
    const Outcome r = run({"--headless", "--frames", "5", "--data-dir", data.string(), "--seed=7"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(data));

    const fs::path xdg = fbtest::freshTempDir("app-xdg");
    const Outcome d = run({"--headless", "--seconds", "0.1"}, {"XDG_DATA_HOME=" + xdg.string()});
    EXPECT_EQ(d.code, 0) << d.err;
    EXPECT_TRUE(fs::is_directory(xdg / "fixbench")) << "the default folder follows XDG_DATA_HOME";
}

TEST(App, ADataFolderThatCannotBeMadeIsAClearError) {
    // A plain file already has the folder's name, so the folder cannot be created there, whatever
    // the user's rights.
    const fs::path file = fbtest::freshTempDir("app-file") / "plain-file";
    std::ofstream(file) << "x";
    const Outcome r = run({"--headless", "--frames", "1", "--data-dir", file.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.err, "data folder")) << r.err;
}

TEST(App, WithoutADisplayTheMessagePointsToHeadless) {
    // Naming the driver keeps SDL from picking another one. The case relies on no X server
    // answering at display 987.
    const Outcome r = run({"--frames", "1"}, {"SDL_VIDEODRIVER=x11", "DISPLAY=:987"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.err, "--headless")) << r.err;
}

TEST(App, AMissingFontNamesTheDebianPackage) {
    // Video and audio work in this run, which leaves the font folder as the reason for the
    // failure.
    std::vector<std::string> env = kOffscreen;
    env.push_back("FIXBENCH_FONT_DIR=" + fbtest::freshTempDir("app-nofont").string());
    const Outcome r = run({"--frames", "1"}, env);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.err, "fonts-dejavu-core")) << r.err;
}

TEST(App, ScreenshotWritesTheLastFrameAsAPng) {
    const fs::path dir = fbtest::freshTempDir("app-shot");
    const fs::path shot = dir / "last.png";
    const Outcome r = run(
        {"--frames", "12", "--screenshot", shot.string(), "--data-dir", (dir / "data").string()}, kOffscreen);
    ASSERT_EQ(r.code, 0) << r.err;
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the file holds, so the loop below can step by 4 bytes a
    // pixel; n receives the file's own channel count.
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Not one flat colour: something was drawn over the clear colour.
    int distinct = 0;
    // Samples every 997th pixel, about 520 of the 518400, and counts those whose red, green and
    // blue differ from the first pixel. As 997 shares no factor with the width of 540, the samples
    // move across the columns instead of staying in a few. It stops at 8.
    for (int i = 4; i < w * h * 4 && distinct < 8; i += 4 * 997)
        if (std::memcmp(px + i, px, 3) != 0) ++distinct;
    stbi_image_free(px);
    EXPECT_GE(distinct, 8);
    EXPECT_FALSE(fs::exists(dir / "last.png.part")) << "no partial file left";

    // Unlike the data folder, the parent folders of a screenshot are not created, so this run
    // fails with code 1.
    const Outcome bad =
        run({"--frames", "2", "--screenshot", (dir / "no" / "such" / "dir.png").string()}, kOffscreen);
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(has(bad.err, "screenshot")) << bad.err;
}

TEST(App, NoAudioDeviceGivesOneWarningAndTheGameRuns) {
    const Outcome r = run({"--frames", "3"}, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=no-such-device"});
    EXPECT_EQ(r.code, 0) << r.err;
    size_t count = 0;
    // Counts each occurrence, so a warning repeated on every one of the three frames would give 3
    // and fail.
    for (size_t at = r.err.find("no audio device"); at != std::string::npos;
         at = r.err.find("no audio device", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << r.err;
}

TEST(App, StatsRecordTheFirstFrameAndTheMemory) {
    const fs::path dir = fbtest::freshTempDir("app-stats");
    const Outcome r = run({"--frames", "40", "--no-vsync", "--stats", (dir / "s.json").string()}, kOffscreen);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string s = slurp(dir / "s.json");
    // A plain text search, not a JSON parse: the last entry needs exactly one space after the
    // colon.
    for (const char* key : {"\"firstFrameNs\"", "\"measuredCpuSeconds\"", "\"measuredMainThreadCpuSeconds\"",
                            "\"peakResidentKb\"", "\"frames\": 40"})
        EXPECT_TRUE(has(s, key)) << key << "\n" << s;
}

}  // namespace
