#pragma once
// Figures of one run, for the frame benchmark: when the first frame was shown, the CPU time the
// frames took and the memory the process holds.

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

// CLOCK_MONOTONIC in nanoseconds: the same clock in every process of the machine, so a parent can
// compare a child's stamps with its own.
int64_t monotonicNs();
// CPU time of the whole process (every thread, the GL driver's included), in seconds.
double processCpuSeconds();
// CPU time of the calling thread (the game loop: the engine, the renderer's own work and the
// driver's work done on this thread), in seconds.
double threadCpuSeconds();
// Resident memory now and at its peak, in kilobytes (0 where /proc is missing).
void residentMemoryKb(int64_t& now, int64_t& peak);

struct RunStats {
    int64_t startNs = 0;       // main() entered
    int64_t firstFrameNs = 0;  // first frame shown
    int64_t frames = 0;
    // Frames after the warm-up, and what they cost.
    int64_t measuredFrames = 0;
    double measuredCpuSeconds = 0;
    double measuredMainThreadCpuSeconds = 0;
    double measuredWallSeconds = 0;
    // The screen-space UI's runs of one texture and blend state (a draw call each in drawing
    // order) and the draw calls the renderer made of them, over the measured frames.
    int64_t measuredUiRuns = 0;
    int64_t measuredUiDrawCalls = 0;
    // Of the measured frames, those that filled the scene with its background colour first (the
    // others were sure to write every pixel anyway).
    int64_t measuredBackgroundClears = 0;
    std::string glRenderer;
    bool vsync = false;
    int width = 0, height = 0;
};

bool writeRunStats(const std::filesystem::path& path, const RunStats& stats, std::string& error);

}  // namespace app
