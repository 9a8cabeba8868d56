// The game's reliability options end to end, each in a child process: the monkey's runs, its
// summary and its refusals; the exit status of a run stopped by a signal; recorded sessions and
// their replays.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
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

// Each seed gets its own process and an empty data folder, so no run starts from another's
// progress. Besides a clean exit, the summary must name every job, standard error must stay empty,
// and the settings must have been saved.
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

// A wrong command line ends with status 2 and the usage text, unlike the status 1 of a run that
// fails later on.
TEST(Harness, TheMonkeyRefusesWhatItCannotDo) {
    // The first four cases are bad counts: missing, zero, negative, and a number with letters
    // after it. The others have a good count but add options that cannot go with the monkey.
    const std::vector<std::vector<std::string>> cases = {
        {"--monkey"},
        {"--monkey", "0"},
        {"--monkey", "-5"},
        {"--monkey", "12x"},
        {"--monkey", "100", "--autoplay"},
        {"--monkey", "100", "--frames", "10", "--screenshot", "x.png"},
        {"--monkey", "100", "--record", "session.jsonl"},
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
    // The steady clock keeps the ten seconds true even if the system time is changed meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        // The file is opened anew on each pass, since every look needs the child's current state.
        // If the child ends before installing its handler, the loop still runs to the deadline and
        // then gives false.
        std::ifstream status("/proc/" + std::to_string(child.pid()) + "/status");
        std::string line;
        // SigCgt is a hex mask in which signal n has bit n - 1. SIGTERM is 15, so its bit is
        // 0x4000; SIGINT is 2, so its bit is 0x2. Skipping 7 characters drops the "SigCgt:" label,
        // and stoull passes over the white space after it.
        while (std::getline(status, line))
            if (line.rfind("SigCgt:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Lets the child open a window and play sound on a machine with neither a display nor a sound
// device.
const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

TEST(Harness, ABoundedRunStoppedByASignalFailsWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int signal;
    };
    // The bounds are far too large to be reached in the moment before the signal, so each child is
    // certainly cut short. Between them the cases cover every kind of bound, headless and drawn,
    // and both signals.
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
        // A signal sent before the handler is installed would kill the process by default, with
        // neither the status nor the message checked below.
        ASSERT_TRUE(catches(child, c.signal));
        // Let it get into its frames before the signal.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        child.signal(c.signal);
        const Outcome r = child.wait();
        EXPECT_EQ(r.code, 1) << r.err;
        const std::string name = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
        EXPECT_TRUE(has(r.err, "stopped by " + name)) << r.err;
        // The summary line begins with "monkey: ", so finding it would mean that an unfinished run
        // was reported as a complete one.
        EXPECT_FALSE(has(r.out, "monkey: ")) << "no summary for a run cut short";
    }
}

// The counterpart of the test above: with no frames, seconds, levels or events to complete, the
// same signal gives status 0 and no message.
TEST(Harness, AnEndlessRunStoppedByASignalHasFinished) {
    // Nothing was asked but to play: stopping it is the way it ends.
    for (const auto& env : {std::vector<std::string>{}, kOffscreen}) {
        std::vector<std::string> args = {"--data-dir", fbtest::freshTempDir("endless").string()};
        // The empty environment stands for the headless run; the other one draws into an offscreen
        // window.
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

// --- recorded sessions

const fs::path kSessions = fs::path(FB_TEST_SOURCE_DIR) / "data" / "sessions";

// A journal's lines without their wall-clock "time" fields.
std::vector<std::string> journalWithoutTimes(const fs::path& path) {
    std::vector<std::string> out;
    std::istringstream in(fbtest::slurp(path));
    for (std::string line; std::getline(in, line);) {
        // The last argument turns exceptions off, so a line that is not JSON comes back as
        // discarded and is kept as it stands below. It then still takes part in the comparison
        // instead of ending the test.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        // Only a "time" field at the top level goes; one nested deeper would stay and be compared.
        if (j.is_object()) j.erase("time");
        out.push_back(j.is_discarded() ? line : j.dump());
    }
    return out;
}

// Settings must agree byte for byte. Journals must hold the same entries in the same order, apart
// from their times.
void expectSameEnd(const fs::path& recorded, const fs::path& replayed) {
    EXPECT_EQ(fbtest::slurp(recorded / "settings.json"), fbtest::slurp(replayed / "settings.json"));
    for (const char* journal : {"analytics.jsonl", "ads.jsonl"}) {
        const auto a = journalWithoutTimes(recorded / journal), b = journalWithoutTimes(replayed / journal);
        // Two journals that are both empty would compare equal and prove nothing, so the recorded
        // one must have entries.
        EXPECT_FALSE(a.empty()) << journal;
        EXPECT_EQ(a, b) << journal;
    }
}

TEST(Harness, TheKeptSessionsReplayToTheirRecordedEnd) {
    // Recorded by the built-in player (see the README); a change to what the game does with the
    // same input shows here.
    // Drawn, a replay keeps the screen it was recorded at (the headless one, twice the window's)
    // and the window shows it scaled, so the recorded points hit what they hit.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(kSessions)) {
        // The folder also holds files that are not sessions, such as the README.
        if (entry.path().extension() != ".jsonl") continue;
        ++kept;
        // Each session is replayed twice, each time into a fresh folder, because a replay refuses
        // a data folder that has progress in it.
        for (bool drawn : {false, true}) {
            SCOPED_TRACE(entry.path().filename().string() + (drawn ? ", drawn in a window" : ", headless"));
            const fs::path dir = fbtest::freshTempDir("kept");
            std::vector<std::string> args = {"--replay", entry.path().string(), "--data-dir",
                                             (dir / "data").string()};
            if (drawn) args.insert(args.end(), {"--no-vsync", "--screenshot", (dir / "last.png").string()});
            const Outcome r = runGame(args, drawn ? kOffscreen : std::vector<std::string>{});
            EXPECT_EQ(r.code, 0) << r.err;
            // The game compares the end itself and prints this phrase when it matches; there is no
            // recorded data folder here to compare with.
            EXPECT_TRUE(has(r.out, "the recorded end")) << r.out;
            EXPECT_FALSE(has(r.err, "capture")) << r.err;
        }
    }
    // Guards against a pass with nothing checked, should the folder be emptied or the extension
    // change.
    EXPECT_GE(kept, 2);
}

// Records a run, replays it into a second folder, and compares what the two left behind. The
// headless case compares settings and journals; the drawn one also compares the last frame.
TEST(Harness, ARecordedSessionReplaysToTheSameJournalsSettingsAndLastFrame) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"the built-in player, headless",
         {"--headless", "--autoplay", "--job", "cleaning", "--levels", "1", "--seed", "5"},
         {},
         false},
        {"the built-in player in a window, frame times as they came",
         {"--autoplay", "--job", "spray", "--frames", "360", "--no-vsync", "--seed", "2"},
         kOffscreen,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fbtest::freshTempDir("record");
        const fs::path file = dir / "session.jsonl";
        std::vector<std::string> record = c.args;
        record.insert(record.end(), {"--data-dir", (dir / "recorded").string(), "--record", file.string()});
        if (c.drawn) record.insert(record.end(), {"--screenshot", (dir / "recorded.png").string()});
        const Outcome rec = runGame(record, c.env);
        // The replay needs the file this run writes, so there is no point in going on after a
        // failure.
        ASSERT_EQ(rec.code, 0) << rec.err;

        // The job, the seed and the limits are not repeated, so whatever the replay needs of them
        // has to come from the recorded file.
        std::vector<std::string> replay = {"--replay", file.string(), "--data-dir",
                                           (dir / "replayed").string()};
        if (c.drawn) replay.insert(replay.end(), {"--screenshot", (dir / "replayed.png").string()});
        const Outcome rep = runGame(replay, c.env);
        ASSERT_EQ(rep.code, 0) << rep.err;
        EXPECT_TRUE(has(rep.out, "the recorded end")) << rep.out;
        expectSameEnd(dir / "recorded", dir / "replayed");
        if (c.drawn) {
            const std::string a = fbtest::slurp(dir / "recorded.png"),
                              b = fbtest::slurp(dir / "replayed.png");
            EXPECT_FALSE(a.empty());
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both PNG files as text on
            // failure.
            EXPECT_TRUE(a == b) << "the last frame is drawn the same";
        }
    }
}

// Takes one good session, damages a copy in a different way for each case, and expects status 1
// with a single line naming the trouble. The helpers work on copies, so lines itself stays whole
// for the next case.
TEST(Harness, ADamagedOrForeignSessionFileIsRefusedWithOneLine) {
    std::vector<std::string> lines;
    {
        std::istringstream in(fbtest::slurp(kSessions / "repair_level.jsonl"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    // The damage below touches indexes 3, 4 and 5 and the last two lines. With ten lines or more
    // these are all different: the last two are then at least 8 and 9.
    ASSERT_GE(lines.size(), 10u);
    auto joined = [](std::vector<std::string> v) {
        std::string out;
        for (auto& l : v) out += l + "\n";
        return out;
    };
    auto without = [&](size_t i) {
        auto v = lines;
        v.erase(v.begin() + long(i));
        return v;
    };
    // Line `i` with its own frame number and `rest` after it.
    auto with = [&](size_t i, const std::string& rest) {
        auto v = lines;
        // Keeps the text before the first comma, which is the opening brace and the frame number.
        // So rest must start with a comma and bring its own closing brace.
        v[i] = v[i].substr(0, v[i].find(',')) + rest;
        return v;
    };
    std::vector<std::string> swapped = lines;
    // Exchanges an early line with the last but one. The first line and the end line stay in
    // place, so only the order of frames is wrong.
    std::swap(swapped[3], swapped[swapped.size() - 2]);
    std::string otherEnd = lines.back();
    // The searched text is 18 characters long (15 for the file name, 3 for the quotes and colon),
    // so this overwrites the first four characters of the value after it. The line stays valid
    // JSON, and the case works as long as the recorded value does not itself start with 0000.
    otherEnd.replace(otherEnd.find("analytics.jsonl\":\"") + 18, 4, "0000");

    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: no file at all
        const char* says;
    };
    const std::vector<Case> cases = {
        {"no such file", std::nullopt, "cannot read"},
        {"empty", "", "empty"},
        {"not JSON", "hello\n", "not a JSON object"},
        {"another tool's file", "{\"recording\":1}\n{\"end\":3}\n", "not a recorded session"},
        {"another version", "{\"fixbenchSession\":2}\n{\"end\":3}\n", "another version"},
        {"cut short", joined(without(lines.size() - 1)), "cut short"},
        {"an event of no known type", joined(with(5, ",\"e\":\"jump\",\"x\":1,\"y\":1,\"finger\":0}")),
         "without its type"},
        {"frames out of order", joined(swapped), "out of order"},
        {"a line of no known kind", joined(with(4, ",\"colour\":3}")), "unknown kind"},
        {"an end that is not this session's", joined([&] {
             auto v = lines;
             v.back() = otherEnd;
             return v;
         }()),
         "analytics.jsonl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fbtest::freshTempDir("damaged");
        const fs::path file = dir / "session.jsonl";
        // With no text the file is never created, while an empty text creates a file of no bytes;
        // the two must be told apart by their messages. Binary mode keeps the line ends as given.
        if (c.text) std::ofstream(file, std::ios::binary) << *c.text;
        const Outcome r = runGame({"--replay", file.string(), "--data-dir", (dir / "data").string()});
        EXPECT_EQ(r.code, 1) << r.err;
        // Counts line ends, so a second message or a usage text after the first line fails the
        // test.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(has(r.err, c.says)) << r.err;
        EXPECT_FALSE(has(r.out, "the recorded end"));
    }

    // A data folder with progress of its own is not the recording's start.
    const fs::path used = fbtest::freshTempDir("used");
    // The replay has to be refused before the game saves anything, since the file is compared byte
    // for byte afterwards.
    std::ofstream(used / "settings.json") << "{\"CurrentLvlNo\": 7}\n";
    const Outcome r =
        runGame({"--replay", (kSessions / "repair_level.jsonl").string(), "--data-dir", used.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.err, "empty --data-dir")) << r.err;
    EXPECT_EQ(fbtest::slurp(used / "settings.json"), "{\"CurrentLvlNo\": 7}\n") << "left as it was";
}

}  // namespace
