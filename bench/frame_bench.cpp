// Figures of the demo scene (`--demo`), the game's title screen and a repair level as a player gets them,
// measured on the real `fixbench` executable in a child process (SDL's offscreen driver on Mesa's software
// renderer unless SDL_VIDEODRIVER names another):
//
//   StartToFirstFrame  from just before the process is started to its first frame on screen
//                      (goal: at most 300 ms)
//   FrameCost          CPU time per frame at 540 x 960 with nothing holding the loop back (goal:
//                      at most 4 ms): of the whole process, the GL driver's rasterising threads
//                      included, and of the game loop's own thread; wall time per frame; and the
//                      peak resident memory (goal: at most 120 MB)
//
// The executable is found beside this program's folder (<build>/fixbench) or at $FIXBENCH_EXE.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

fs::path executable() {
    if (const char* e = std::getenv("FIXBENCH_EXE"); e && *e) return e;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "fixbench";
}

struct Figures {
    bool ok = false;
    std::string error;
    int64_t spawnNs = 0;
    nlohmann::json stats;
};

// Runs the game for `frames` frames and reads the figures it wrote.
// What the child plays: the demo scene, the game's title screen (a fresh data folder), or a repair
// level that the built-in player works through (the busiest thing the game draws).
enum Scene { kDemo = 0, kTitle = 1, kRepair = 2 };

Figures runGame(int frames, int scene) {
    Figures f;
    const fs::path dir = fs::temp_directory_path() / ("fixbench-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path statsFile = dir / "stats.json";
    fs::remove(statsFile);
    const std::string exe = executable().string();
    // As fast as it can draw.
    std::vector<std::string> args = {exe, "--frames", std::to_string(frames), "--no-vsync"};
    if (scene == kDemo) args.push_back("--demo");
    if (scene == kRepair)
        for (const char* a : {"--autoplay", "--job", "repair", "--phone", "3"}) args.push_back(a);
    for (std::string extra :
         {std::string("--stats"), statsFile.string(), std::string("--data-dir"), (dir / "data").string()})
        args.push_back(extra);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child's environment: ours, with the offscreen driver and the dummy sound device unless the
    // caller chose others.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    f.spawnNs = nowNs();
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        f.error = "cannot start " + exe;
        return f;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        f.error = exe + " failed (status " + std::to_string(status) + ")";
        return f;
    }
    std::ifstream in(statsFile);
    try {
        in >> f.stats;
    } catch (const std::exception& e) {
        f.error = std::string("unreadable figures: ") + e.what();
        return f;
    }
    fs::remove_all(dir);
    f.ok = true;
    return f;
}

void StartToFirstFrame(benchmark::State& state) {
    double worst = 0, sum = 0;
    int n = 0;
    for (auto _ : state) {
        const Figures f = runGame(1, int(state.range(0)));
        if (!f.ok) {
            state.SkipWithError(f.error.c_str());
            return;
        }
        const double ms = double(f.stats["firstFrameNs"].get<int64_t>() - f.spawnNs) * 1e-6;
        state.SetIterationTime(ms * 1e-3);
        worst = std::max(worst, ms);
        sum += ms;
        ++n;
    }
    state.counters["mean_ms"] = sum / std::max(1, n);
    state.counters["worst_ms"] = worst;
}
BENCHMARK(StartToFirstFrame)
    ->Arg(kDemo)
    ->Arg(kTitle)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void FrameCost(benchmark::State& state) {
    for (auto _ : state) {
        const Figures f = runGame(int(state.range(0)), int(state.range(1)));
        if (!f.ok) {
            state.SkipWithError(f.error.c_str());
            return;
        }
        const auto& s = f.stats;
        const double frames = double(std::max<int64_t>(1, s["measuredFrames"].get<int64_t>()));
        const double cpuMs = s["measuredCpuSeconds"].get<double>() * 1e3 / frames;
        const double wallMs = s["measuredWallSeconds"].get<double>() * 1e3 / frames;
        state.SetIterationTime(s["measuredWallSeconds"].get<double>());
        state.counters["cpu_ms_per_frame"] = cpuMs;
        state.counters["wall_ms_per_frame"] = wallMs;
        state.counters["main_thread_cpu_ms_per_frame"] =
            s["measuredMainThreadCpuSeconds"].get<double>() * 1e3 / frames;
        state.counters["peak_rss_MB"] = double(s["peakResidentKb"].get<int64_t>()) / 1024.0;
        state.counters["width"] = double(s["width"].get<int>());
        state.counters["height"] = double(s["height"].get<int>());
        state.SetLabel(s["glRenderer"].get<std::string>());
    }
}
BENCHMARK(FrameCost)
    ->Args({330, kDemo})
    ->Args({330, kTitle})
    ->Args({600, kRepair})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
