// Figures of the windowed `fixbench` executable as a player gets them, each measured in a child
// process (SDL's offscreen driver on Mesa's software renderer unless SDL_VIDEODRIVER names another),
// next to the floor of this machine's GL driver:
//
//   StartToFirstFrame/demo, /title
//                      from just before the process is started to its first frame on screen
//                      (goal: at most 300 ms)
//   FrameCost/floor    `frame_floor`: one opaque textured quad over a 540 x 960 window set up as the
//                      game's, and nothing else
//   FrameCost/title, /spray, /cleaning, /repair, /passcode, /protector
//                      the title screen (a fresh data folder), and a level of each job that the
//                      built-in player works through
//
// Each FrameCost reports, over the frames after a warm-up at 540 x 960 with nothing holding the loop
// back: `cpu_ms_per_frame` of the whole process (the GL driver's rasterising threads included),
// `main_thread_cpu_ms_per_frame` (the game loop's own thread), `wall_ms_per_frame`, `peak_rss_MB`
// (the peak resident memory, MiB), `ui_runs_per_frame` and `ui_draw_calls_per_frame` (the screen-
// space UI's runs of one texture and blend state, and the draw calls made of them),
// `background_clears_share` (the share of frames that filled the scene with its background colour
// before drawing it: the others were sure to write every pixel), and against the floor
// `cpu_x_floor` (CPU per frame over the floor's) and `rss_over_floor_MB` (peak memory above the
// floor's). Goals: title at most 1.3 x and repair at most 2 x the floor's CPU per frame; peak
// memory at most the floor's + 25 MiB on the title and in every job. The floor is measured first in
// a run (again before any scene when a filter left FrameCost/floor out), so every ratio compares
// figures of the same minute; the title and the repair level, whose CPU is judged, are run three
// times, each after a run of the floor, and report the medians (their floor's as
// `floor_cpu_ms_per_frame`).
//
// The executables are found beside this program's folder (<build>/fixbench, <build>/bench/
// frame_floor) or at $FIXBENCH_EXE and $FIXBENCH_FLOOR_EXE.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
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

// What a child process plays.
struct Scene {
    const char* name;
    bool floor;                     // the floor program rather than the game
    std::vector<const char*> args;  // the game's options beyond the common ones
    // How long its frame cost is measured: seconds of game time (the game runs on real time, so a
    // bound in frames would see less of a level the faster it draws), or frames for the floor.
    double seconds;
    // Runs of it, each after a run of the floor of its own: a scene whose frame CPU is judged
    // against the floor takes the median of three pairs (one pair varies by several per cent).
    int rounds = 1;
};

// Frames of the floor's run; the first 30 are left out of the figures, as the game's are.
constexpr int kFloorFrames = 600;

const Scene kDemo{"demo", false, {"--demo"}, 0};
const Scene kFloor{"floor", true, {}, 0};
const Scene kTitle{"title", false, {}, 5, 3};
// A level of each job, worked through by the built-in player: the ticket, then the job itself (a
// repair reaches the new part going in by 12 s).
const Scene kJobs[] = {
    {"spray", false, {"--autoplay", "--job", "spray", "--phone", "3"}, 12},
    {"cleaning", false, {"--autoplay", "--job", "cleaning", "--phone", "3"}, 12},
    {"repair", false, {"--autoplay", "--job", "repair", "--phone", "3"}, 12, 3},
    {"passcode", false, {"--autoplay", "--job", "passcode", "--phone", "3"}, 12},
    {"protector", false, {"--autoplay", "--job", "protector", "--phone", "3"}, 12},
};

fs::path floorExecutable() {
    if (const char* e = std::getenv("FIXBENCH_FLOOR_EXE"); e && *e) return e;
    return fs::read_symlink("/proc/self/exe").parent_path() / "frame_floor";
}

// Runs `scene` until `bound` ("--frames", "N" or "--seconds", "S") and reads the figures it wrote.
Figures run(const Scene& scene, std::vector<std::string> bound) {
    Figures f;
    const fs::path dir = fs::temp_directory_path() / ("fixbench-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path statsFile = dir / "stats.json";
    fs::remove(statsFile);
    const std::string exe = (scene.floor ? floorExecutable() : executable()).string();
    std::vector<std::string> args = {exe, "--stats", statsFile.string()};
    args.insert(args.end(), bound.begin(), bound.end());
    if (!scene.floor) {
        // As fast as it can draw.
        for (std::string extra :
             {std::string("--no-vsync"), std::string("--data-dir"), (dir / "data").string()})
            args.push_back(extra);
        for (const char* a : scene.args) args.push_back(a);
    }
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

void StartToFirstFrame(benchmark::State& state, const Scene& scene) {
    double worst = 0, sum = 0;
    int n = 0;
    for (auto _ : state) {
        const Figures f = run(scene, {"--frames", "1"});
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

struct FrameFigures {
    double cpuMs = 0, mainThreadCpuMs = 0, wallMs = 0, wallSeconds = 0, peakRssMb = 0;
    double uiRuns = 0, uiDrawCalls = 0;  // per frame
    double backgroundClears = 0;         // share of the frames
    int width = 0, height = 0;
    std::string renderer;
};

bool frameFigures(const Scene& scene, FrameFigures& out, std::string& error) {
    const Figures f = scene.floor ? run(scene, {"--frames", std::to_string(kFloorFrames)})
                                  : run(scene, {"--seconds", std::to_string(scene.seconds)});
    if (!f.ok) {
        error = f.error;
        return false;
    }
    const auto& s = f.stats;
    const double frames = double(std::max<int64_t>(1, s["measuredFrames"].get<int64_t>()));
    out.cpuMs = s["measuredCpuSeconds"].get<double>() * 1e3 / frames;
    out.mainThreadCpuMs = s["measuredMainThreadCpuSeconds"].get<double>() * 1e3 / frames;
    out.wallSeconds = s["measuredWallSeconds"].get<double>();
    out.wallMs = out.wallSeconds * 1e3 / frames;
    out.peakRssMb = double(s["peakResidentKb"].get<int64_t>()) / 1024.0;
    out.uiRuns = double(s.value("measuredUiRuns", int64_t(0))) / frames;
    out.uiDrawCalls = double(s.value("measuredUiDrawCalls", int64_t(0))) / frames;
    out.backgroundClears = double(s.value("measuredBackgroundClears", int64_t(0))) / frames;
    out.width = s["width"].get<int>();
    out.height = s["height"].get<int>();
    out.renderer = s["glRenderer"].get<std::string>();
    return true;
}

// The floor's figures of this run: measured by FrameCost/floor, or on demand by the first scene.
std::optional<FrameFigures> gFloor;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void FrameCost(benchmark::State& state, const Scene& scene) {
    for (auto _ : state) {
        std::string error;
        FrameFigures fig;
        if (scene.floor) {
            if (!frameFigures(scene, fig, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            gFloor = fig;
        } else if (!gFloor) {
            FrameFigures floor;
            if (!frameFigures(kFloor, floor, error)) {
                state.SkipWithError(("the floor: " + error).c_str());
                return;
            }
            gFloor = floor;
        }
        // The scene's own floor: the run's, or with several rounds the median of the floors run
        // just before each of the scene's runs.
        double floorCpu = gFloor ? gFloor->cpuMs : 0;
        if (!scene.floor) {
            std::vector<double> cpu, mainCpu, wall, rss, floors;
            const int rounds = std::max(1, scene.rounds);
            for (int r = 0; r < rounds; ++r) {
                if (rounds > 1) {
                    FrameFigures floor;
                    if (!frameFigures(kFloor, floor, error)) {
                        state.SkipWithError(("the floor: " + error).c_str());
                        return;
                    }
                    floors.push_back(floor.cpuMs);
                }
                if (!frameFigures(scene, fig, error)) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                cpu.push_back(fig.cpuMs);
                mainCpu.push_back(fig.mainThreadCpuMs);
                wall.push_back(fig.wallMs);
                rss.push_back(fig.peakRssMb);
            }
            fig.cpuMs = median(cpu);
            fig.mainThreadCpuMs = median(mainCpu);
            fig.wallMs = median(wall);
            fig.peakRssMb = median(rss);
            if (!floors.empty()) floorCpu = median(floors);
        }
        state.SetIterationTime(fig.wallSeconds);
        state.counters["cpu_ms_per_frame"] = fig.cpuMs;
        state.counters["main_thread_cpu_ms_per_frame"] = fig.mainThreadCpuMs;
        state.counters["wall_ms_per_frame"] = fig.wallMs;
        state.counters["peak_rss_MB"] = fig.peakRssMb;
        state.counters["floor_cpu_ms_per_frame"] = floorCpu;
        state.counters["cpu_x_floor"] = fig.cpuMs / std::max(1e-9, floorCpu);
        state.counters["rss_over_floor_MB"] = fig.peakRssMb - gFloor->peakRssMb;
        state.counters["ui_runs_per_frame"] = fig.uiRuns;
        state.counters["ui_draw_calls_per_frame"] = fig.uiDrawCalls;
        state.counters["background_clears_share"] = fig.backgroundClears;
        state.counters["width"] = fig.width;
        state.counters["height"] = fig.height;
        state.SetLabel(fig.renderer);
    }
}

void registerBenchmarks() {
    for (const Scene* s : {&kDemo, &kTitle})
        benchmark::RegisterBenchmark((std::string("StartToFirstFrame/") + s->name).c_str(),
                                     [s](benchmark::State& st) { StartToFirstFrame(st, *s); })
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    std::vector<const Scene*> frameScenes = {&kFloor, &kTitle};
    for (const Scene& j : kJobs) frameScenes.push_back(&j);
    for (const Scene* s : frameScenes)
        benchmark::RegisterBenchmark((std::string("FrameCost/") + s->name).c_str(),
                                     [s](benchmark::State& st) { FrameCost(st, *s); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
