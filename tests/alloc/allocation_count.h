#pragma once
// Counts heap allocations made through the global operator new while counting is on. A program
// that links allocation_count.cpp has its allocation functions replaced, so the allocation tests
// are programs of their own. The first allocations met are kept with their call stacks, for the
// failure message.

#include <functional>
#include <string>

namespace fbtest::alloc {

// Which allocations count.
enum class Callers {
    Any,      // every operator new on every thread
    OwnCode,  // only those whose caller is this program's own code (the engine and the game are
              // linked into it): a library's C++ calls into operator new, such as the GL
              // driver's shader compiler, are the library's (libstdc++ is looked through to its
              // caller)
};

struct FrameCount {
    long allocations = 0;
    int frames = 0;  // frames counted
    int framesThatAllocated = 0;
    std::string where;  // the first allocations' call stacks, nearest callers first
};

// Runs `frame` up to `n` times with the count on (and off in between). Counting stops at the frame
// after which `over` holds (the level has ended: what follows is the next scene's build, not its
// steady state); that frame's allocations are left out, as it belongs to the end.
FrameCount countFrames(int n, Callers who, const std::function<void()>& frame,
                       const std::function<bool()>& over = {});

}  // namespace fbtest::alloc
