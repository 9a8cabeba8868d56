/*
 * Runs the game executable in a child process and hands back its exit code and captured output.
 * The constructor builds the arguments and environment, forks, and points the child's stdout and
 * stderr at two files; wait() reaps the child and then reads both. Once waited_ is set, neither
 * signal() nor the destructor touches the pid, which the system may by then have given to another
 * process.
 */
#include "support/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/engine_fixture.h"

namespace fbtest {

namespace fs = std::filesystem;

fs::path gameProgram() {
    return fs::path(FB_GAME_PROGRAM);
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

GameProcess::GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    static int counter = 0;
    const fs::path dir = freshTempDir("app");
    out_ = dir / ("out" + std::to_string(counter));
    err_ = dir / ("err" + std::to_string(counter++));
    std::vector<std::string> envStrings = {"PATH=/usr/bin:/bin", "HOME=" + dir.string()};
    // A sanitizer build's settings go to the child too (the test script turns leak checks off for
    // the system's graphics libraries).
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(keep)) envStrings.push_back(std::string(keep) + "=" + v);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    const std::string exe = gameProgram().string();
    // Everything the child needs is built before the fork.
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execve takes no lengths: a null pointer ends the argument array and, below, the environment
    // array.
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        int o = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        execve(exe.c_str(), argv.data(), envp.data());
        // Reached only if execve fails. _exit leaves without running the exit handlers and stdio
        // flushes copied from the test process.
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    // A child nobody waited for is killed and reaped here, so a test that stops early leaves no
    // process or zombie.
    if (!waited_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void GameProcess::signal(int number) const {
    if (!waited_ && pid_ > 0) ::kill(pid_, number);
}

std::string GameProcess::outputSoFar() const {
    return slurp(out_);
}

Outcome GameProcess::wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    Outcome r;
    // An exit with status 3 gives 3; a child ended by SIGKILL (9) gives 137.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out_);
    r.err = slurp(err_);
    return r;
}

Outcome runGame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    return GameProcess(args, env).wait();
}

}  // namespace fbtest
