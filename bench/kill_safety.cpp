// Kill safety: starts the real `fixbench` on one data folder with the built-in player playing
// level after level, kills it with SIGKILL at a random moment, and checks what a kill may never
// leave behind, before starting it again on the same folder:
//   - the settings file parses as a JSON object, and no damaged copy was ever set aside;
//   - "CurrentLvlNo" (completed levels) never goes back;
//   - every journal line (analytics.jsonl, ads.jsonl) is whole: each parses, and the file ends
//     with a line end.
//
//   kill_safety [KILLS] [--seed S] [--longest MS]    (default 10000 kills, moments up to 600 ms)
//
// Prints one summary line; exits 0 when every check held, 1 naming the kill that broke one, 2 on
// a bad command line. The executable is the one of this build (<build>/fixbench).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/random.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path executable() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "fixbench";
}

bool wholeNumber(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text && out > 0;
}

// What the kills have left so far, and the checks after each one.
class Checker {
  public:
    explicit Checker(fs::path data) : data_(std::move(data)) {}

    // Empty when the folder is sound, else what is wrong.
    std::string check() {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(data_, ec))
            if (entry.path().filename().string().rfind("settings.json.damaged", 0) == 0)
                return "the game set a damaged settings file aside: " + entry.path().filename().string();
        const fs::path settings = data_ / "settings.json";
        if (fs::exists(settings)) {
            std::ifstream in(settings);
            nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
            if (j.is_discarded() || !j.is_object()) return "settings.json does not parse as an object";
            if (auto it = j.find("CurrentLvlNo"); it != j.end()) {
                if (!it->is_number_integer()) return "CurrentLvlNo is not a whole number";
                const long level = it->get<long>();
                if (level < level_)
                    return "CurrentLvlNo went back from " + std::to_string(level_) + " to " +
                           std::to_string(level);
                level_ = level;
            }
        }
        for (const char* journal : {"analytics.jsonl", "ads.jsonl"})
            if (std::string why = checkJournal(journal); !why.empty()) return why;
        return {};
    }

    long level() const { return level_; }
    long journalLines() const { return lines_; }

  private:
    // Reads what the journal gained since the last check: whole lines only, every one an object.
    std::string checkJournal(const std::string& name) {
        std::ifstream in(data_ / name, std::ios::binary);
        if (!in) return {};
        uintmax_t& from = offsets_[name];
        in.seekg(std::streamoff(from));
        std::stringstream s;
        s << in.rdbuf();
        const std::string added = s.str();
        if (added.empty()) return {};
        if (added.back() != '\n') return name + " ends in a torn line";
        size_t start = 0;
        while (start < added.size()) {
            const size_t end = added.find('\n', start);
            const nlohmann::json j = nlohmann::json::parse(added.substr(start, end - start), nullptr, false);
            if (j.is_discarded() || !j.is_object())
                return name + " has a damaged line at byte " + std::to_string(from + start);
            ++lines_;
            start = end + 1;
        }
        from += added.size();
        return {};
    }

    fs::path data_;
    long level_ = 0;
    long lines_ = 0;
    std::map<std::string, uintmax_t> offsets_;
};

}  // namespace

int main(int argc, char** argv) {
    long kills = 10000, seed = 1, longestMs = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--seed" || arg == "--longest") && i + 1 < argc) {
            if (!wholeNumber(argv[++i], arg == "--seed" ? seed : longestMs)) return 2;
        } else if (!wholeNumber(argv[i], kills)) {
            std::fprintf(stderr, "usage: kill_safety [KILLS] [--seed S] [--longest MS]\n");
            return 2;
        }
    }
    const std::string exe = executable().string();
    const fs::path data = fs::temp_directory_path() / ("fixbench-kills-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    Checker checker(data);
    fb::Random random{uint64_t(seed)};
    const auto started = std::chrono::steady_clock::now();

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    int status = 0;
    long k = 0;
    for (; k < kills; ++k) {
        const std::string runSeed = std::to_string(seed + k);
        std::vector<std::string> args = {exe,      "--headless", "--autoplay", "--levels",   "100000",
                                         "--seed", runSeed,      "--data-dir", data.string()};
        std::vector<char*> argv2;
        for (auto& a : args) argv2.push_back(a.data());
        argv2.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv2.data(), environ) != 0) {
            std::fprintf(stderr, "kill_safety: cannot start %s\n", exe.c_str());
            status = 1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random.range(0, int(longestMs) * 1000)));
        kill(pid, SIGKILL);
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        if (WIFEXITED(wstatus)) {
            std::fprintf(stderr,
                         "kill_safety: kill %ld: the game ended by itself (status %d) before the kill\n",
                         k + 1, WEXITSTATUS(wstatus));
            status = 1;
            break;
        }
        if (std::string why = checker.check(); !why.empty()) {
            std::fprintf(stderr, "kill_safety: kill %ld (seed %s): %s; the folder is kept at %s\n", k + 1,
                         runSeed.c_str(), why.c_str(), data.c_str());
            return 1;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "kill_safety: %ld kills, completed levels saved 0 -> %ld, %ld journal lines whole, %s, %.1f s\n", k,
        checker.level(), checker.journalLines(), status == 0 ? "no fault" : "stopped", seconds);
    if (status == 0) fs::remove_all(data);
    return status;
}
