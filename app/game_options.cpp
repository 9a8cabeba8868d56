// The options that drive the game itself: the built-in player and the tester's shortcuts.

#include <string>

#include "app/options.h"
#include "game/contract.h"

namespace app {

namespace {
// "spray, cleaning, repair, passcode, protector"
std::string jobList() {
    std::string list;
    // The separator goes in front of each name but the first, so the text ends without a stray
    // comma. Both the help line and the error of --job are built from it, which keeps them in step
    // with the job table.
    for (int i = 0; i < fixbench::kJobCount; ++i)
        list += std::string(i ? ", " : "") + fixbench::jobName(fixbench::Job(i));
    return list;
}
}  // namespace

// An entry's function hands back an empty text for success; a refusal returns its message before
// the field is touched, so a bad value leaves the field as it was.
void addGameOptions(OptionTable& t) {
    t.add({"autoplay", "", "let the built-in player play, level after level, through the pointer",
           [](AppOptions& o, std::string_view) {
               o.autoplay = true;
               return std::string();
           }});
    t.add({"levels", "N", "with --autoplay: stop after N completed levels and exit 0",
           [](AppOptions& o, std::string_view v) {
               int64_t n = 0;
               // The range is checked on the 64-bit number, before the cast to int can cut it:
               // 4294967297 is refused here, where a bare cast would typically leave 1.
               if (!parseInt64(v, n) || n <= 0 || n > 1000000)
                   return "--levels needs a whole number above 0, not '" + std::string(v) + "'";
               o.levels = int(n);
               return std::string();
           }});
    t.add({"job", "NAME", "start the first workshop level with this job: " + jobList(),
           [](AppOptions& o, std::string_view v) {
               // Only the name is kept; startGameSession looks it up again when it sets the job.
               if (fixbench::jobNamed(v)) {
                   o.job = std::string(v);
                   return std::string();
               }
               return "--job must be one of " + jobList() + ", not '" + std::string(v) + "'";
           }});
    t.add({"phone", "N", "start the first workshop level with phone N (0 to 14)",
           [](AppOptions& o, std::string_view v) {
               int64_t n = 0;
               if (!parseInt64(v, n) || n < 0 || n > 14)
                   return "--phone needs a phone number from 0 to 14, not '" + std::string(v) + "'";
               // Phone 0 is a real choice, so later code asks whether the optional is set, not
               // whether it is non-zero.
               o.phone = int(n);
               return std::string();
           }});
    t.add({"monkey", "N",
           "play N seeded random pointer events over both scenes and every job, headless; exit 0 with a "
           "summary, or 1 naming the event and the seed that broke the game",
           [](AppOptions& o, std::string_view v) {
               uint64_t n = 0;
               if (!parseUint64(v, n) || n == 0 || n > 1000000000000)
                   return "--monkey needs a number of events above 0, not '" + std::string(v) + "'";
               o.monkey = n;
               return std::string();
           }});
    t.add({"record", "FILE", "keep this session's input and frame times in FILE (JSON lines) for --replay",
           [](AppOptions& o, std::string_view v) {
               // An empty value can arrive as --record= and would read as "no recording" later,
               // because finishOptions tests the path with empty().
               if (v.empty()) return std::string("--record needs a file name");
               o.record = std::filesystem::path(std::string(v));
               return std::string();
           }});
    t.add({"replay", "FILE",
           "play a recorded session again, headless (or drawn, with --screenshot), on an empty --data-dir",
           [](AppOptions& o, std::string_view v) {
               if (v.empty()) return std::string("--replay needs a file name");
               o.replay = std::filesystem::path(std::string(v));
               return std::string();
           }});
    t.add({"mistype-passcode", "", "with --autoplay: type one wrong passcode before the right one",
           [](AppOptions& o, std::string_view) {
               // Refused by finishOptions unless --autoplay is given too; the order of the two on
               // the command line does not matter.
               o.mistypePasscode = true;
               return std::string();
           },
           true});
}

}  // namespace app
