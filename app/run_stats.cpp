/*
 * Reads the system's clocks and the process's memory use, and writes the figures a run collected
 * as one JSON object. The monotonic clock has an arbitrary zero, so a time such as startNs only
 * means something as a difference from another reading. Memory is read at the moment of writing,
 * not during the run.
 */
#include "app/run_stats.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <sstream>

namespace app {

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Adds up the time of all threads in the process, while threadCpuSeconds counts the calling thread
// alone.
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void residentMemoryKb(int64_t& now, int64_t& peak) {
    now = peak = 0;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        int64_t kb = 0;
        // A line such as "VmRSS: 5120 kB" gives the key and 5120; where no number follows, kb ends
        // up 0. Without the file both results stay 0.
        s >> key >> kb;
        if (key == "VmRSS:") now = kb;
        if (key == "VmHWM:") peak = kb;
    }
}

bool writeRunStats(const std::filesystem::path& path, const RunStats& st, std::string& error) {
    int64_t rss = 0, hwm = 0;
    residentMemoryKb(rss, hwm);
    nlohmann::json j = {
        {"startNs", st.startNs},
        {"firstFrameNs", st.firstFrameNs},
        {"frames", st.frames},
        {"measuredFrames", st.measuredFrames},
        {"measuredCpuSeconds", st.measuredCpuSeconds},
        {"measuredMainThreadCpuSeconds", st.measuredMainThreadCpuSeconds},
        {"measuredWallSeconds", st.measuredWallSeconds},
        {"measuredUiRuns", st.measuredUiRuns},
        {"measuredUiDrawCalls", st.measuredUiDrawCalls},
        {"measuredBackgroundClears", st.measuredBackgroundClears},
        {"residentKb", rss},
        {"peakResidentKb", hwm},
        {"glRenderer", st.glRenderer},
        {"vsync", st.vsync},
        {"width", st.width},
        {"height", st.height},
    };
    std::ofstream out(path);
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    out << j.dump(2) << "\n";
    // The flush brings a late write error, such as a full disk, into the stream state while it can
    // still be reported.
    out.flush();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace app
