#include "app/monkey_session.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "autoplay/monkey.h"
#include "platform/core/log.h"

namespace app {

namespace {

// What the crash lines need. They are read from a signal handler: the monkey is only asked for
// its count (sizes of what it holds), and the seed is a plain number.
fb::Ref<fixbench::Monkey> gMonkey;
uint64_t gSeed = 0;
std::atomic<bool> gCrashReported{false};
fb::LogSink gPreviousSink;
std::terminate_handler gPreviousTerminate = nullptr;

// Decimal digits of `n` at `out`, for a signal handler (no printf there). Returns the end.
char* putNumber(char* out, uint64_t n) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    while (count) *out++ = digits[--count];
    return out;
}

char* putText(char* out, const char* text) {
    const size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

// "fixbench: monkey: <what> at event E, seed S\n" on stderr, once per run.
void writeCrashLine(const char* what, int signal) {
    if (gCrashReported.exchange(true)) return;
    char line[256];
    char* at = putText(line, "fixbench: monkey: ");
    at = putText(at, what);
    if (signal) {
        at = putText(at, " (signal ");
        at = putNumber(at, uint64_t(signal));
        at = putText(at, ")");
    }
    const fixbench::Monkey* monkey = gMonkey.get();
    at = putText(at, " at event ");
    at = putNumber(at, monkey ? monkey->eventsHandedOver() : 0);
    at = putText(at, ", seed ");
    at = putNumber(at, gSeed);
    at = putText(at, "\n");
    [[maybe_unused]] ssize_t written = write(2, line, size_t(at - line));
}

void onCrash(int signal) {
    writeCrashLine("crashed", signal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onTerminate() {
    // The exception's own text, when there is one, goes on the line before.
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "fixbench: uncaught exception: %s\n", ex.what());
        } catch (...) {
            std::fprintf(stderr, "fixbench: uncaught exception of an unknown type\n");
        }
    }
    writeCrashLine("uncaught exception", 0);
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

bool isFault(const fb::LogMessage& m) {
    // Errors, and the warnings of a failed `fb::expect` ("missing <what> (in ...)").
    return m.level == fb::LogLevel::Error ||
           (m.level == fb::LogLevel::Warning && m.text.rfind("missing ", 0) == 0);
}

}  // namespace

void startMonkey(fb::Engine& engine, const AppOptions& options, std::atomic<bool>& stop,
                 std::atomic<int>& status) {
    fb::SceneObject& host = engine.createObject("Monkey");
    auto& monkey = host.addComponent<fixbench::Monkey>();
    monkey.totalEvents = *options.monkey;
    monkey.seed = options.seed;
    gMonkey = fb::Ref<fixbench::Monkey>(monkey);
    gSeed = options.seed;
    gCrashReported = false;

    const auto started = std::chrono::steady_clock::now();
    const uint64_t loadsBefore = engine.sceneLoadCount();
    fb::Engine* e = &engine;
    monkey.onFinished = [&stop, started, loadsBefore, e]() {
        fixbench::Monkey* m = gMonkey.get();
        if (!m) return;
        std::string jobs;
        for (const std::string& j : m->jobsReached()) jobs += (jobs.empty() ? "" : ", ") + j;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf(
            "monkey: %llu events, seed %llu, %d levels reached (%s), %llu scene loads, %.1f s (%.0f s of "
            "game "
            "time)\n",
            (unsigned long long)m->eventsHandedOver(), (unsigned long long)gSeed, m->levelsReached(),
            jobs.c_str(), (unsigned long long)(e->sceneLoadCount() - loadsBefore), seconds, e->time().time);
        std::fflush(stdout);
        stop = true;
    };

    // The first fault ends the run; the message itself still reaches stderr first.
    gPreviousSink = fb::setLogSink([&stop, &status](const fb::LogMessage& m) {
        if (gPreviousSink)
            gPreviousSink(m);
        else
            fb::writeLogToStderr(m);
        if (!isFault(m) || status != 0) return;
        const fixbench::Monkey* monkey = gMonkey.get();
        std::fprintf(stderr, "fixbench: monkey: broken at event %llu, seed %llu: %s\n",
                     (unsigned long long)(monkey ? monkey->eventsHandedOver() : 0), (unsigned long long)gSeed,
                     m.text.c_str());
        status = 1;
        stop = true;
    });

    gPreviousTerminate = std::set_terminate(onTerminate);
    // A sanitizer build keeps its own handlers for the faults it reports (and aborts after the
    // report, which the abort handler below still names).
#if !defined(__SANITIZE_ADDRESS__)
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, onCrash);
#endif
    std::signal(SIGABRT, onCrash);
}

void stopMonkey() {
    if (!gMonkey && !gPreviousTerminate) return;
    fb::setLogSink(gPreviousSink);
    gPreviousSink = nullptr;
    std::set_terminate(gPreviousTerminate);
    gPreviousTerminate = nullptr;
#if !defined(__SANITIZE_ADDRESS__)
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, SIG_DFL);
#endif
    std::signal(SIGABRT, SIG_DFL);
    gMonkey = {};
}

}  // namespace app
