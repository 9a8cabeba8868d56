// Soak: the built-in player plays N levels in a row from a fresh install, headless (the title, the
// guided disassembly levels, then the job cycle over and over), and the resident memory is sampled
// every K levels. Prints one line per sample and a summary with the growth from the first sample
// (taken after K levels, when caches have filled) to the last.
//
//   soak [LEVELS] [--every K] [--seed S]      (default 1000 levels, a sample every 50)
//
// Exits 0 when every level was played, 1 when the player gave up on one, 2 on a bad command line.
// The goal it reports against is at most 1 MB of growth over 1,000 levels.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/auto_player.h"
#include "content/game_scenes.h"
#include "disassembly/disassembly_state.h"
#include "game/contract.h"
#include "game/run_state.h"
#include "platform/core/engine.h"
#include "workshop/workshop_controller.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr double kGoalKbPer1000 = 1024.0;

// Resident memory from /proc/self/statm, in kilobytes.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool wholeNumber(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text && out > 0;
}

int usage() {
    std::fprintf(stderr, "usage: soak [LEVELS] [--every K] [--seed S]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long levels = 1000, every = 50, seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--every" || arg == "--seed") && i + 1 < argc) {
            if (!wholeNumber(argv[++i], arg == "--every" ? every : seed)) return usage();
        } else if (!wholeNumber(argv[i], levels)) {
            return usage();
        }
    }
    if (every > levels) every = levels;

    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("fixbench-soak-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);

    fixbench::RunState::resetForNewRun();
    fixbench::DisassemblyState::resetForNewRun();
    fb::EngineConfig config;
    config.seed = uint64_t(seed);
    config.dataDir = data;
    auto engine = std::make_unique<fb::Engine>(config);
    content::registerGameScenes(*engine);
    auto& player = engine->createObject("Auto Player").addComponent<fixbench::AutoPlayer>();
    player.levelsToPlay = int(levels);
    fb::Ref<fixbench::AutoPlayer> ref(player);

    std::map<std::string, int> jobs;
    std::vector<std::pair<long, long>> samples;  // levels done, resident KB
    const auto started = std::chrono::steady_clock::now();
    player.onLevelComplete = [&](const fixbench::LevelRecord& r) {
        ++jobs[r.job];
        const fixbench::AutoPlayer* p = ref.get();
        const long done = p ? p->levelsCompleted() : 0;
        if (done % every == 0) {
            samples.emplace_back(done, residentKb());
            std::printf("soak: %5ld levels, resident %ld KB\n", done, samples.back().second);
            std::fflush(stdout);
        }
    };
    engine->loadSceneNow(fixbench::scenes::kMain);
    while (ref && !ref->finished()) engine->frame(kStep);
    const bool gaveUp = !ref || ref->gaveUp();
    const int done = ref ? ref->levelsCompleted() : 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double gameSeconds = engine->time().time;
    engine.reset();
    fs::remove_all(data);

    std::string jobList;
    for (const auto& [job, count] : jobs)
        jobList += (jobList.empty() ? "" : ", ") + job + " " + std::to_string(count);
    std::printf("soak: %d levels (%s) in %.1f s, %.0f s of game time\n", done, jobList.c_str(), seconds,
                gameSeconds);
    if (samples.size() >= 2) {
        const long first = samples.front().second, last = samples.back().second;
        const long span = samples.back().first - samples.front().first;
        const double per100 = span ? double(last - first) * 100.0 / double(span) : 0.0;
        long lowest = first, highest = first;
        for (const auto& sample : samples) {
            lowest = std::min(lowest, sample.second);
            highest = std::max(highest, sample.second);
        }
        // The allocator keeps and returns pages as levels come and go, so single samples wander:
        // the range of all of them says how far.
        std::printf(
            "soak: resident memory %ld KB after %ld levels, %ld KB after %ld: growth %+ld KB, %+.1f KB "
            "per 100 levels (samples between %ld and %ld KB; goal: at most %.0f KB over 1000 levels, "
            "%s)\n",
            first, samples.front().first, last, samples.back().first, last - first, per100, lowest, highest,
            kGoalKbPer1000, per100 * 10.0 <= kGoalKbPer1000 ? "met" : "not met");
    }
    if (gaveUp) {
        std::fprintf(stderr, "soak: the built-in player gave up after %d levels\n", done);
        return 1;
    }
    return 0;
}
