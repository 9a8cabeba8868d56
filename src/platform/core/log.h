#pragma once
// The engine's and the game's one word for failure: messages with a level, written to one sink.
//
// Every diagnostic text goes through here instead of writing to stderr by hand, so that a message
// says what went wrong and where, the same fault is not repeated every frame (`warnOnce`), and the
// tests can fail on a warning nobody expected. The default sink writes "fixbench: <text>" to stderr;
// a program or a test may install its own. Messages never reach the player's screen.
//
// `expect` is the check for content the code relies on ("the tool rack has a presentation point"):
// where the content is not as built, it logs what was missing and the function that needed it, once
// per place in the code, and returns false so that the caller can give up cleanly.
//
// Threads: any thread may log; the sink is called with a lock held, one message at a time.

#include <cstdarg>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace fb {

// Where a call was made: std::source_location, or the same three facts from the compiler's
// builtins where the standard library cannot offer it (clang 14 with GCC 12's library, which the
// fuzzing build uses).
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
  public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE()) noexcept {
        SourceLocation s;
        s.file_ = file;
        s.function_ = function;
        s.line_ = line;
        return s;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }

  private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
#endif

enum class LogLevel { Debug, Info, Warning, Error };

struct LogMessage {
    LogLevel level = LogLevel::Info;
    std::string text;  // without the program's prefix or a line end
};

using LogSink = std::function<void(const LogMessage&)>;

// Messages below this level are dropped before they reach the sink (default: Info).
void setLogThreshold(LogLevel level);
LogLevel logThreshold();

// Installs `sink` (an empty one restores the default, stderr) and returns the one it replaces.
LogSink setLogSink(LogSink sink);
// The default sink: "fixbench: <text>" and a line end on stderr.
void writeLogToStderr(const LogMessage& message);

void writeLog(LogLevel level, std::string_view text);
void logf(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void vlogf(LogLevel level, const char* format, va_list args);

// Forgets which `warnOnce` keys and `expect` places have spoken (a test starts afresh).
void resetLogOnce();

void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A warning written only the first time `key` is used in this run (or since `resetLogOnce`).
// Returns true when it was written.
bool warnOnce(std::string_view key, const char* format, ...) __attribute__((format(printf, 2, 3)));

// True when `present` holds. Otherwise logs, once per calling place, "missing <what> (in
// <function>, <file>:<line>)" as a warning and returns false.
bool expectPresent(bool present, std::string_view what, SourceLocation where = SourceLocation::current());

// `expect(handle, "the toast")`: anything that tests as a bool (pointers, handles).
template <class T>
bool expect(const T& value, std::string_view what, SourceLocation where = SourceLocation::current()) {
    return expectPresent(static_cast<bool>(value), what, where);
}

}  // namespace fb
