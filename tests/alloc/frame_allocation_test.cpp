// Frames in steady state allocate nothing on the heap: the real game, played by the built-in player
// on the title and in a level of every job, after a warm-up. This program replaces the global
// allocation functions, so it is a test program of its own; the count covers every thread while a
// frame runs, and the first allocations met are kept with their call stacks for the failure message.

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <sstream>
#include <string>

#include "support/autoplay_fixture.h"

namespace {

constexpr int kStackDepth = 24;
constexpr int kStacksKept = 16;
constexpr int kFramesShown = 8;  // the callers nearest the allocation say where it is

std::atomic<bool> gCounting{false};
std::atomic<long> gCount{0};
void* gStacks[kStacksKept][kStackDepth];
int gStackDepths[kStacksKept];

void* countedAlloc(std::size_t size, std::size_t align) {
    if (gCounting.load(std::memory_order_relaxed)) {
        const long n = gCount.fetch_add(1, std::memory_order_relaxed);
        // backtrace() itself does not allocate once it has run once (warmed up in main's fixture).
        if (n < kStacksKept) {
            gCounting = false;
            gStackDepths[n] = backtrace(gStacks[n], kStackDepth);
            gCounting = true;
        }
    }
    if (size == 0) size = 1;
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size);
    return p;
}

}  // namespace

void* operator new(std::size_t n) {
    if (void* p = countedAlloc(n, 0)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = countedAlloc(n, std::size_t(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return operator new(n, a);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return countedAlloc(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return countedAlloc(n, 0);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using fixbench::AutoPlayer;
using fixbench::Job;
using fixbench::WorkshopController;

// "program(mangled+0x1c) [0x...]" as the function's name, when it has one.
std::string readable(const char* line) {
    std::string s(line);
    const size_t open = s.find('('), plus = s.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
    const std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : mangled;
    std::free(name);
    return out;
}

class FrameAllocations : public fbtest::AutoplayTest {
  protected:
    void SetUp() override {
        void* warm[2];
        backtrace(warm, 2);
        AutoplayTest::SetUp();
    }

    struct Count {
        long allocations = 0;
        int frames = 0;  // frames counted
        int framesThatAllocated = 0;
        std::string where;  // the first allocations' call stacks
    };

    // Runs up to `n` frames with the count on. Counting stops at the frame after which `over`
    // holds (the level has ended: what follows is the next scene's build, not its steady state);
    // that frame's allocations are left out, as it belongs to the end.
    Count countOver(int n, const std::function<bool()>& over = {}) {
        Count out;
        gCount = 0;
        for (int i = 0; i < n; ++i) {
            const long before = gCount;
            gCounting = true;
            frames(1);
            gCounting = false;
            if (over && over()) {
                gCount = before;
                break;
            }
            ++out.frames;
            out.framesThatAllocated += gCount != before;
        }
        out.allocations = gCount;
        std::ostringstream os;
        for (int i = 0; i < std::min<long>(out.allocations, kStacksKept); ++i) {
            os << "allocation " << i + 1 << ":\n";
            char** lines = backtrace_symbols(gStacks[i], gStackDepths[i]);
            for (int j = 1; lines && j < std::min(gStackDepths[i], kFramesShown + 1); ++j)
                os << "  " << readable(lines[j]) << "\n";
            std::free(lines);
        }
        out.where = os.str();
        return out;
    }
};

TEST_F(FrameAllocations, TheTitleScreenAllocatesNothingPerFrame) {
    // A fresh install waits on the title until Play is pressed: nothing moves but its decorations.
    launch(0);
    frames(120);
    const Count c = countOver(300);
    EXPECT_EQ(c.allocations, 0) << c.where;
}

TEST_F(FrameAllocations, ALevelOfEveryJobAllocatesNothingPerFrame) {
    // The player works through the level from the ticket on; the counted frames are its middle,
    // where tools are called in, dragged, rubbed and dropped, parts move, sounds and particle
    // bursts start and the player schedules its gestures. None of that allocates: what a level
    // needs is made when it is built. The passcode level can end inside the window: counting stops
    // there, and at least `kAtLeast` frames must have been counted.
    constexpr int kCounted = 300, kAtLeast = 60;
    for (Job job : {Job::Spray, Job::Cleaning, Job::Repair, Job::Passcode, Job::Protector}) {
        SCOPED_TRACE(fixbench::jobName(job));
        fb::Ref<AutoPlayer> player;
        records.clear();
        launch(0, [&](fb::Engine& en) {
            en.settings().setInt("CurrentLvlNo", 3);
            WorkshopController::requestedJob = job;
            WorkshopController::requestedPhone = 2;
            player = startPlayer(en, 1);
        });
        frames(240);
        ASSERT_TRUE(records.empty()) << "the level ended during the warm-up";
        const Count c = countOver(kCounted, [&] { return !records.empty(); });
        EXPECT_GE(c.frames, kAtLeast);
        EXPECT_EQ(c.allocations, 0) << c.framesThatAllocated << " of " << c.frames << " frames allocated\n"
                                    << c.where;
    }
}

}  // namespace
