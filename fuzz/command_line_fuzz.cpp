// The command-line parser on any arguments (the input split at zero bytes): it never crashes, a
// refusal always says why, and what it accepts is in range.

#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = {"fixbench"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());

    static const app::OptionTable table = [] {
        app::OptionTable t;
        app::addStandardOptions(t);
        app::addGameOptions(t);
        return t;
    }();
    app::AppOptions options;
    app::ParseResult r = app::parseOptions(table, int(argv.size()), argv.data(), options);
    if (r.ok) r = app::finishOptions(options);
    if (!r.ok) {
        if (r.error.empty()) std::abort();
        return 0;
    }
    if (options.frames && *options.frames <= 0) std::abort();
    if (options.seconds && !(*options.seconds > 0)) std::abort();
    if (options.levels && *options.levels <= 0) std::abort();
    if (options.phone && (*options.phone < 0 || *options.phone > 14)) std::abort();
    if (options.monkey && *options.monkey == 0) std::abort();
    return 0;
}
