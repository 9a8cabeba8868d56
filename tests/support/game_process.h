#pragma once
// The `fixbench` executable in a child process with an environment of its own: PATH, HOME (a fresh
// folder), the sanitizer settings of the test run and what the test adds. Output goes to files that
// are read back once the child has ended.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fbtest {

// The game executable of this build.
std::filesystem::path gameProgram();

struct Outcome {
    int code = -1;  // the exit status, or 128 + the signal that ended the child
    std::string out, err;
};

class GameProcess {
  public:
    // Starts the game with `args` at once.
    GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int number) const;
    // What the child has written to stdout so far (a test waits for a line before it signals).
    std::string outputSoFar() const;
    // Waits for the end and reads what was written.
    Outcome wait();

  private:
    pid_t pid_ = -1;
    std::filesystem::path out_, err_;
    bool waited_ = false;
};

// Runs the game to its end.
Outcome runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

std::string slurp(const std::filesystem::path& path);
inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace fbtest
