/*
 * Replaces the program's global operator new and delete so that allocations can be counted while a
 * frame runs. Each operator new hands its return address to one shared function, which counts
 * while the flag is up, keeps the first call stacks and takes the storage from the C heap. The
 * frame runner resets the count, raises the flag around one frame at a time and then turns the
 * kept stacks into text. Count, flags and stacks are process-wide, so two runs must not overlap.
 */
#include "alloc/allocation_count.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <sstream>

namespace {

constexpr int kStackDepth = 24;
constexpr int kStacksKept = 16;
constexpr int kFramesShown = 8;  // the callers nearest the allocation say where it is

std::atomic<bool> gCounting{false};
std::atomic<bool> gOwnCodeOnly{false};
std::atomic<long> gCount{0};
void* gStacks[kStacksKept][kStackDepth];
int gStackDepths[kStacksKept];
// Set while this thread is inside the counter itself: backtrace() and dladdr() may allocate.
thread_local bool tInside = false;

const void* objectOf(const void* address) {
    Dl_info info;
    return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

// The program's own code and libstdc++, told apart by the object each address lies in.
const void* programObject() {
    static const void* base = objectOf(reinterpret_cast<const void*>(&objectOf));
    return base;
}
const void* standardLibraryObject() {
    static const void* base = objectOf(reinterpret_cast<const void*>(&std::set_new_handler));
    return base;
}

// Whether the allocation whose operator new returns to `caller` was asked for by the program's
// own code. A caller inside libstdc++ (a std::string's storage, a std::function's) is looked
// through to the first frame outside it.
bool fromOwnCode(const void* caller) {
    const void* object = objectOf(caller);
    if (object == programObject()) return true;
    if (object != standardLibraryObject()) return false;
    void* stack[kStackDepth];
    const int depth = backtrace(stack, kStackDepth);
    // The top frames are the counter's own and lie in the program, so a program frame says nothing
    // until a libstdc++ frame has been passed. Without this flag the first frame would answer true
    // for every library caller.
    bool inLibrary = false;
    for (int i = 0; i < depth; ++i) {
        const void* o = objectOf(stack[i]);
        if (o == standardLibraryObject()) {
            inLibrary = true;
        } else if (inLibrary) {
            return o == programObject();
        }
    }
    return false;
}

void* countedAlloc(std::size_t size, std::size_t align, const void* caller) {
    if (gCounting.load(std::memory_order_relaxed) && !tInside) {
        tInside = true;
        if (!gOwnCodeOnly.load(std::memory_order_relaxed) || fromOwnCode(caller)) {
            const long n = gCount.fetch_add(1, std::memory_order_relaxed);
            // The fetched number is this allocation's own slot, so threads allocating at once
            // write different stacks.
            if (n < kStacksKept) gStackDepths[n] = backtrace(gStacks[n], kStackDepth);
        }
        tInside = false;
    }
    // malloc(0) may return null, which the throwing forms would take for exhausted memory.
    if (size == 0) size = 1;
    // The plain forms pass 0 and so reach malloc. aligned_alloc gets a size rounded up to a
    // multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
    return align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                             : std::malloc(size);
}

// "program(mangled+0x1c) [0x...]" as the function's name, when it has one.
std::string readable(const char* line) {
    std::string s(line);
    const size_t open = s.find('('), plus = s.find('+', open);
    // A frame without a symbol reads "program(+0x1c)", with the plus right after the bracket; its
    // line is kept whole, as the offset is all it tells.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
    const std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    // A C function's name doesn't demangle and is shown as it stands.
    std::string out = status == 0 && name ? name : mangled;
    std::free(name);
    return out;
}

}  // namespace

// A macro, so that it is evaluated inside each operator new and gives that operator's caller.
#define FB_CALLER __builtin_return_address(0)

void* operator new(std::size_t n) {
    if (void* p = countedAlloc(n, 0, FB_CALLER)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = countedAlloc(n, 0, FB_CALLER)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = countedAlloc(n, std::size_t(a), FB_CALLER)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = countedAlloc(n, std::size_t(a), FB_CALLER)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return countedAlloc(n, 0, FB_CALLER);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return countedAlloc(n, 0, FB_CALLER);
}
// Every form frees alike, since malloc and aligned_alloc storage both go back through free.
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

namespace fbtest::alloc {

FrameCount countFrames(int n, Callers who, const std::function<void()>& frame,
                       const std::function<bool()>& over) {
    // The first backtrace() and dladdr() load what they need; that is not the counted code's.
    static const bool warm = [] {
        void* frames[2];
        backtrace(frames, 2);
        return programObject() && standardLibraryObject();
    }();
    (void)warm;
    FrameCount out;
    gOwnCodeOnly = who == Callers::OwnCode;
    gCount = 0;
    for (int i = 0; i < n; ++i) {
        const long before = gCount;
        gCounting = true;
        frame();
        gCounting = false;
        if (over && over()) {
            // Stacks past the restored count are not reported either: with 2 before the frame and
            // 5 after it, slots 2 to 4 are ignored.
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
        // Frame 0 is the counting function itself, so printing starts at 1 and ends at 8 at the
        // latest. The symbol array is null when its own allocation fails.
        for (int j = 1; lines && j < std::min(gStackDepths[i], kFramesShown + 1); ++j)
            os << "  " << readable(lines[j]) << "\n";
        std::free(lines);
    }
    out.where = os.str();
    return out;
}

}  // namespace fbtest::alloc
