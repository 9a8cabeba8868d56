/*
 * Turns printf-style calls into messages and hands them to one sink. The level functions go
 * through vlogf, which drops messages below the threshold, formats the rest and passes them to
 * writeLog, where the sink runs under the mutex. That mutex also guards the set of keys that
 * limits warnOnce and expectPresent to one message per key or place.
 */
#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace fb {

namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    std::unordered_set<std::string> spoken;  // warnOnce keys and expect places
};

LogState& state() {
    // Never destroyed: threads and static destructors may still log while the process ends.
    static LogState* s = new LogState;
    return *s;
}

// Atomic so that the level check needs no lock.
std::atomic<LogLevel> gThreshold{LogLevel::Info};

// Tries the stack buffer first and formats again at full size if the text does not fit: 255
// characters fit beside the terminator, 256 take the second pass. The first pass reads a copy
// because vsnprintf uses up its argument list.
std::string format(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return fmt;
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::string out(size_t(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

// True the first time `key` is seen since the last reset.
bool firstTime(std::string key) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.spoken.insert(std::move(key)).second;
}

}  // namespace

void setLogThreshold(LogLevel level) {
    gThreshold = level;
}

LogLevel logThreshold() {
    return gThreshold;
}

LogSink setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    LogSink old = std::move(s.sink);
    s.sink = std::move(sink);
    return old;
}

void writeLogToStderr(const LogMessage& message) {
    std::fprintf(stderr, "fixbench: %s\n", message.text.c_str());
}

// The sink must not log or replace the sink itself: the mutex is held during the call and is not
// recursive.
void writeLog(LogLevel level, std::string_view text) {
    if (level < gThreshold.load()) return;
    LogMessage message{level, std::string(text)};
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.sink)
        s.sink(message);
    else
        writeLogToStderr(message);
}

void vlogf(LogLevel level, const char* fmt, va_list args) {
    // Checked here as well as in writeLog, so a dropped message costs no formatting.
    if (level < gThreshold.load()) return;
    writeLog(level, format(fmt, args));
}

void logf(LogLevel level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vlogf(level, fmt, args);
    va_end(args);
}

#define FB_LOG_AT(name, level)           \
    void name(const char* fmt, ...) {    \
        va_list args;                    \
        va_start(args, fmt);             \
        vlogf(level, fmt, args);         \
        va_end(args);                    \
    }
FB_LOG_AT(logDebug, LogLevel::Debug)
FB_LOG_AT(logInfo, LogLevel::Info)
FB_LOG_AT(logWarning, LogLevel::Warning)
FB_LOG_AT(logError, LogLevel::Error)
#undef FB_LOG_AT

void resetLogOnce() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.spoken.clear();
}

bool warnOnce(std::string_view key, const char* fmt, ...) {
    // The prefix keeps these keys apart from expectPresent's places in the shared set. firstTime
    // has released the mutex by the time writeLog takes it.
    if (!firstTime("once:" + std::string(key))) return false;
    va_list args;
    va_start(args, fmt);
    vlogf(LogLevel::Warning, fmt, args);
    va_end(args);
    return true;
}

bool expectPresent(bool present, std::string_view what, SourceLocation where) {
    if (present) return true;
    std::string place = std::string(where.file_name()) + ":" + std::to_string(where.line());
    if (firstTime("expect:" + place))
        logf(LogLevel::Warning, "missing %.*s (in %s, %s)", int(what.size()), what.data(), where.function_name(),
             place.c_str());
    return false;
}

}  // namespace fb
