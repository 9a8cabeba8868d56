// The `fixbench` executable and its data folder: a second copy on the same folder, a folder that
// fills up, a settings file with bad values. Each case runs the real program in a child process;
// its output comes back through pipes, which no file-size limit binds.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the pipes could not be made, so no test mistakes a run that never started
// for an exit of 0.
struct GameRun {
    int code = -1;
    std::string out, err;
};

// The game next to this test program, run headless with `args`. A finite `fileLimit` is the most
// any file of the child may grow to (RLIMIT_FSIZE, which binds root too): a full disk.
GameRun runGame(const std::vector<std::string>& args, rlim_t fileLimit = RLIM_INFINITY) {
    // One parent_path drops the test's own file name, the second its folder: a test at
    // build/tests/t runs build/fixbench.
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "fixbench";
    // The child gets this list instead of the test's environment, with a fresh HOME, so settings
    // in the user's real home cannot sway a run.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                    "HOME=" + fbtest::freshTempDir("saves-home").string()};
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    int outPipe[2], errPipe[2];
    // The close-on-exec originals vanish at execve, while the dup2 copies on 1 and 2 stay open.
    // The reads below can therefore see end of file once the child's own output closes.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        // By default SIGXFSZ would kill the child at its first oversized write. An ignored signal
        // stays ignored across execve, so the write fails with an error the game can handle, as on
        // a full disk.
        if (fileLimit != RLIM_INFINITY) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit lim{fileLimit, fileLimit};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        // These arrays only point into exe, args and env, which must outlive the execve call; each
        // ends with the null pointer that execve needs.
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        ::execve(exe.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    GameRun r;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    // Both pipes are drained together: reading one to its end first could block for ever if the
    // child filled the other. The child is waited for only after this, since it cannot exit while
    // stuck on a full pipe.
    for (int open = 2; open > 0;) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, including a hang-up without data, which then returns 0
            // and closes that end. poll skips the entry once its descriptor is -1.
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            char buf[4096];
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, size_t(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, so an abort (6) reads as 134, apart
    // from a normal exit of 1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts newlines, so an unfinished last line does not count: "a\nb" gives 1.
size_t linesOf(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(SavedProgressApp, ASecondCopyOnTheSameFolderSaysSoAndExitsWithoutTouchingIt) {
    const fs::path data = fbtest::freshTempDir("saves-lock");
    const std::string saved = "{\n  \"CurrentLvlNo\": 16\n}\n";
    std::ofstream(data / "settings.json") << saved;
    std::ofstream(data / ".settings.json.tmp-Q1w2E3") << "the first copy's save in progress";
    // The first copy: this process holds the folder's lock as a running game does.
    int held = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    const GameRun r = runGame({"--headless", "--frames", "30", "--data-dir", data.string()});
    ::close(held);
    // A failed execve would give 127, so 1 shows that the game itself started and refused.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(linesOf(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("in use by another copy"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(data / "settings.json"), saved);
    EXPECT_TRUE(fs::exists(data / ".settings.json.tmp-Q1w2E3")) << "the other copy's temporary file went";
    // Directory order is unspecified, hence the sort; comparing the whole list also catches any
    // extra file.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".settings.json.tmp-Q1w2E3", "settings.json"}))
        << "the second copy wrote in the folder";

    // Once the first copy is gone the folder is free again.
    const GameRun after = runGame({"--headless", "--frames", "2", "--data-dir", data.string()});
    EXPECT_EQ(after.code, 0) << after.err;
    EXPECT_FALSE(fs::exists(data / ".settings.json.tmp-Q1w2E3")) << "a stray temporary file is cleared";
}

TEST(SavedProgressApp, AFullDataFolderIsOneMessageAndTheRunEndsWithOne) {
    const fs::path data = fbtest::freshTempDir("saves-full");
    // Every journal line and settings file is longer than this.
    const GameRun r = runGame({"--headless", "--autoplay", "--levels", "1", "--data-dir", data.string()}, 16);
    EXPECT_EQ(r.code, 1) << r.err;
    // However many saves fail during the level, only one line may reach stderr.
    EXPECT_EQ(linesOf(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("progress and records stay in memory"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("level 1:"), std::string::npos) << "the level was played";
}

TEST(SavedProgressApp, ASettingsFileWithBadValuesIsRepairedWithOneLine) {
    const fs::path data = fbtest::freshTempDir("saves-repair");
    // One value of each kind: a number in a string, which becomes 12; a boolean, which is dropped;
    // and a proper number, which stays.
    const std::string original = "{\"CurrentLvlNo\": \"12\", \"Sound\": true, \"Music\": 0}";
    std::ofstream(data / "settings.json") << original;
    const GameRun r = runGame({"--headless", "--frames", "2", "--data-dir", data.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(linesOf(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("repaired"), std::string::npos) << r.err;
    auto saved = nlohmann::json::parse(slurp(data / "settings.json"));
    EXPECT_EQ(saved["CurrentLvlNo"], 12);
    EXPECT_EQ(saved["Music"], 0);
    EXPECT_FALSE(saved.contains("Sound"));
    // The name's suffix is not fixed, so copies are found by prefix: exactly one, holding the
    // original text byte for byte.
    int copies = 0;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("settings.json.repaired-", 0) == 0) {
            ++copies;
            EXPECT_EQ(slurp(e.path()), original);
        }
    EXPECT_EQ(copies, 1);
}

}  // namespace
